#pragma once

// The tile a row shows when nothing better is known of it: the first character of its host text,
// upper-cased, centred on a 26-point rounded square of radius 7. Every host gets the same colours.

#include <QWidget>

#include <string>

namespace norvale {

class LetterIcon : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 26;
    static constexpr double kRadius = 7;

    explicit LetterIcon(const std::string& host, QWidget* parent = nullptr);

    const QString& letter() const { return shown; }

    // Paints the tile into a 26-point square at `origin`.
    static void draw(QPainter& painter, const QWidget* view, QPointF origin, const QString& letter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shown;
};

}  // namespace norvale
