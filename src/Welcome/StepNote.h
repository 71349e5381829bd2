#pragma once

// A short note under a step's content; a good one carries a check mark in the accent colour.

#include <QWidget>

#include <string>

namespace norvale {

class SymbolView;
class WelcomeText;

class StepNote : public QWidget {
    Q_OBJECT
public:
    static constexpr double spacing = 6;
    static constexpr double fontSize = 13.5;

    explicit StepNote(std::string text, bool good = false, QWidget* parent = nullptr);

    // Fades the new note in.
    void set(const std::string& text, bool good);

    QString text() const;
    bool isGood() const { return good; }

private:
    SymbolView* check;
    WelcomeText* label;
    bool good = false;
};

}  // namespace norvale
