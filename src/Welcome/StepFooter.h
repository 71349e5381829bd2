#pragma once

// The foot of every step: the progress dots, the Back and next buttons, and a note line that keeps its
// height when there is no note. Return presses the next button while it is enabled.

#include "Welcome/OnboardingView.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace norvale {

class WelcomePill;
class WelcomeText;

class StepFooter : public QWidget {
    Q_OBJECT
public:
    struct Next {
        std::string title;
        bool filled = true;
        std::function<void()> action;
    };
    struct Options {
        OnboardingView::Step step = OnboardingView::Step::meet;
        std::function<void()> back;
        std::optional<std::string> backTitle;
        std::optional<Next> next;
        bool nextEnabled = true;
        std::optional<std::string> note;
    };

    static constexpr double spacing = 16;
    static constexpr double bottomPadding = 26;
    static constexpr double buttonSpacing = 12;
    static constexpr double backMinimumWidth = 80;
    static constexpr double nextMinimumWidth = 170;

    explicit StepFooter(Options options, QWidget* parent = nullptr);

    // None when not given.
    WelcomePill* backButton() const { return back; }
    WelcomePill* nextButton() const { return next; }
    // A single space when there is no note.
    QString noteText() const;

private:
    WelcomePill* back = nullptr;
    WelcomePill* next = nullptr;
    WelcomeText* note = nullptr;
};

}  // namespace norvale
