#pragma once

// One key of a shortcut drawn as a small cap: a modifier glyph, a key name or a short label on a rounded
// outline, or on a tinted fill.

#include "Platform/Qt/Font.h"
#include "ViewKit/Color.h"

#include <QWidget>

namespace norvale {

class KeyCap : public QWidget {
    Q_OBJECT
public:
    struct Metrics {
        double minimumWidth;
        double height;
        double padding;  // on each side
        double radius;
        bool operator==(const Metrics&) const = default;
    };

    KeyCap(QString text, bool filled, bool small, QWidget* parent = nullptr);

    // A single character sits on a square cap; a longer text gets side padding and widens the cap.
    static Metrics metrics(const QString& text, bool small);
    static Font font() { return Font::style(TextStyle::caption2, FontWeight::medium); }
    static Color textColor() { return Color({0, 0, 0, 0.6}, {1, 1, 1, 0.6}); }
    static Color fillColor() { return Color({0, 0, 0, 0.08}, {1, 1, 1, 0.10}); }
    static Color lineColor() { return Color({0, 0, 0, 0.18}, {1, 1, 1, 0.20}); }

    const QString& text() const { return capText; }
    bool isFilled() const { return filled; }
    bool isSmall() const { return small; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString capText;
    bool filled;
    bool small;
};

}  // namespace norvale
