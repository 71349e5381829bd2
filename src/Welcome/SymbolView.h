#pragma once

// One system symbol drawn as a glyph at a size and in a colour, as the welcome's notes and pictures
// show them beside their texts.

#include "ViewKit/Color.h"

#include <QWidget>

#include <string>

namespace norvale {

class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(std::string symbol, double size, Color colour, QWidget* parent = nullptr);

    const std::string& symbol() const { return name; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string name;
    double size;
    Color colour;
};

}  // namespace norvale
