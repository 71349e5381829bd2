#pragma once

// A one-point line between the rows of a card, starting `inset` points in from the leading edge so it
// lines up with the rows' texts rather than their badges.

#include <QWidget>

namespace norvale {

class InsetDivider : public QWidget {
    Q_OBJECT
public:
    explicit InsetDivider(double inset, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double inset;
};

}  // namespace norvale
