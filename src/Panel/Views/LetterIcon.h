#pragma once

// The tile a row shows when nothing better is known of it: the first character of its host text,
// upper-cased, centred on a 26-point rounded square of radius 7. Every host gets the same colours.

#include <QPointF>
#include <QString>

class QPainter;
class QWidget;

namespace norvale {

class LetterIcon {
public:
    static constexpr int kSide = 26;
    static constexpr double kRadius = 7;

    LetterIcon() = delete;

    // Paints the tile of `letter` into a 26-point square at `origin`, in the appearance of `view`.
    static void draw(QPainter& painter, const QWidget* view, QPointF origin, const QString& letter);
};

}  // namespace norvale
