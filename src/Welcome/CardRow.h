#pragma once

// One row of a step's card: a badge, a title with a line under it, and a control at the trailing end.
// A quiet row stands for something not on yet: its badge is dimmed and its title secondary.

#include "ViewKit/Color.h"

#include <QWidget>

#include <string>

namespace norvale {

class DimmableBadge;
class WelcomeText;

class CardRow : public QWidget {
    Q_OBJECT
public:
    static constexpr double spacing = 14;
    static constexpr double horizontalPadding = 18;
    static constexpr double rowHeight = 66;
    static constexpr double badgeSize = 38;

    // `trailing` may be none; the row takes it.
    CardRow(std::string symbol, Color tint, std::string title, std::string line, bool quiet = false,
            QWidget* trailing = nullptr, QWidget* parent = nullptr);

    void setQuiet(bool quiet);
    void setLine(const std::string& line);

    bool isQuiet() const { return quiet; }
    static double badgeOpacity(bool quiet) { return quiet ? 0.7 : 1; }
    static Color titleColour(bool quiet);
    QString titleText() const;
    QString lineText() const;

private:
    void apply();

    DimmableBadge* badge;
    WelcomeText* title;
    WelcomeText* line;
    bool quiet;
};

}  // namespace norvale
