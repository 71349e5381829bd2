#pragma once

// The keys' place of the shortcut step when it shows words instead of caps ("Press a shortcut…", "No
// shortcut yet"): the text in a rounded box with a dashed border.

#include "ViewKit/Color.h"

#include <QWidget>

namespace norvale {

class DashedPlace : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 20;
    static constexpr double horizontalPadding = 34;
    static constexpr double minimumHeight = 88;

    DashedPlace(const QString& text, Color textColour, Color borderColour, QWidget* parent = nullptr);

    const QString& text() const { return content; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString content;
    Color textColour;
    Color borderColour;
};

}  // namespace norvale
