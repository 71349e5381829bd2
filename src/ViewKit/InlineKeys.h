#pragma once

// Key caps set inside a sentence: smaller and fainter than `KeyCaps`, drawn in the text's own colour so
// they sit in a line of prose.

#include "Platform/Qt/Font.h"
#include "ViewKit/Color.h"

#include <QStringList>
#include <QWidget>

#include <vector>

namespace norvale {

class InlineKeys : public QWidget {
    Q_OBJECT
public:
    static constexpr double spacing = 2;
    static constexpr double minimumSide = 16;
    static constexpr double padding = 2;  // left and right of each cap
    static constexpr double radius = 4;

    explicit InlineKeys(QStringList keys, QWidget* parent = nullptr);

    static Font font() { return Font::system(10, FontWeight::medium); }
    static Color fill();
    static Color line();
    // A screen reader reads the caps as one element: the key texts with one space between them.
    static QString accessibilityLabel(const QStringList& keys) { return keys.join(QLatin1Char(' ')); }

    // One rectangle per key, in order, left to right.
    std::vector<QRectF> capRects() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList keys;
};

}  // namespace norvale
