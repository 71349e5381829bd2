#pragma once

// An app's icon drawn into a square of `size` points with smooth scaling, hidden from screen readers.

#include "Platform/Image.h"

#include <QImage>
#include <QWidget>

namespace norvale {

class AppIconView : public QWidget {
    Q_OBJECT
public:
    AppIconView(const Image& image, double size, QWidget* parent = nullptr);

    void setIconOpacity(double opacity);
    double iconOpacity() const { return opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture;
    double opacity = 1;
};

}  // namespace norvale
