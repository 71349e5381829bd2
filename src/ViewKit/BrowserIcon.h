#pragma once

// A browser's application icon filling a square of `size` points. A browser whose app can't be found
// leaves the square clear, so the layout keeps its place.

#include "Tab/BrowserKind.h"
#include "Platform/Image.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace norvale {

class BrowserIcon : public QWidget {
    Q_OBJECT
public:
    BrowserIcon(BrowserKind browser, double size, QWidget* parent = nullptr);

    const BrowserKind& browser() const { return kind; }
    // What it draws: the icon, or none for the clear square.
    std::optional<QImage> image() const;

    // The platform's picture as Qt draws it; none for an empty one.
    static std::optional<QImage> qimage(const Image& image);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BrowserKind kind;
    double side;
};

}  // namespace norvale
