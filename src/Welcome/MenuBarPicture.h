#pragma once

// A strip of the menu bar's right end with the program's icon picked out in the accent colour among
// the system's items, so the user knows where to find it. Decoration only.

#include <QWidget>

namespace norvale {

class MenuBarPicture : public QWidget {
    Q_OBJECT
public:
    static constexpr double stripHeight = 36;
    static constexpr double itemSpacing = 18;
    static constexpr double trailingPadding = 14;

    explicit MenuBarPicture(QWidget* parent = nullptr);

    // Where the program's icon sits in the strip, with its highlight.
    QRectF iconRect() const;
    QSize sizeHint() const override { return {560, int(stripHeight)}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Item {
        QRectF rect;
        enum Kind { symbol, icon, clock } kind;
        const char* symbolName;
        double size;
    };
    std::vector<Item> items() const;
};

}  // namespace norvale
