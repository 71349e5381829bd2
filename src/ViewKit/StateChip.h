/*
 * Declares a chip whose word, state and accent are given once, at construction, with no setter, so
 * showing another state takes another chip; the fonts are static functions that measuring and
 * painting share.
 */
#pragma once

// A short state word with its symbol on a faint capsule of the state's colour: "Allowed", "Not yet".

#include "Platform/Qt/Font.h"
#include "ViewKit/Color.h"

#include <QWidget>

#include <optional>
#include <string>

namespace norvale {

class StateChip : public QWidget {
    Q_OBJECT
public:
    // pending and off share one symbol and one colour, so only the word tells them apart.
    enum class State { done, pending, off, attention };

    static constexpr double horizontalPadding = 9;
    static constexpr double spacing = 5;
    // Keep this a whole number: sizeHint casts it to int, while the rectangles use it as it is.
    static constexpr double chipHeight = 22;

    StateChip(std::string text, State state, std::optional<Color> accent = std::nullopt, QWidget* parent = nullptr);

    static std::string symbol(State state);
    static Color colour(State state, const std::optional<Color>& accent);
    static Font symbolFont() { return Font::system(11, FontWeight::semibold); }
    static Font textFont() { return Font::system(12, FontWeight::medium); }

    QRectF symbolRect() const;
    QRectF textRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double symbolWidth() const;

    QString text;
    State chipState;
    std::optional<Color> accent;
};

}  // namespace norvale
