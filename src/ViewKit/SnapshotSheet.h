#pragma once

// A page for the snapshot command: the window background with labelled rows of views, so a person sees a
// view in its states at a glance.

#include <QWidget>

class QVBoxLayout;

namespace norvale {

class SnapshotSheet : public QWidget {
    Q_OBJECT
public:
    explicit SnapshotSheet(QWidget* parent = nullptr);

    // Adds a row: a caption and, beside it, the views in a line. The sheet takes the views.
    void addRow(const QString& caption, std::initializer_list<QWidget*> views);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* rows;
};

}  // namespace norvale
