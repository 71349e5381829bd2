#pragma once

// The layout of a step with a title and an explanatory line: both at the top leading corner, the step's
// own content under them, and the footer at the bottom. The title and the line enter first (orders 0
// and 1), so a step gives its own content orders from 2 on.

#include "Welcome/OnboardingView.h"
#include "Welcome/StepFooter.h"

#include <QWidget>

#include <string>

namespace norvale {

class WelcomeText;

class StepFrame : public QWidget {
    Q_OBJECT
public:
    struct Options {
        OnboardingView::Step step = OnboardingView::Step::meet;
        std::string title;
        std::string text;
        std::function<void()> back;
        std::optional<std::string> backTitle;
        std::optional<StepFooter::Next> next;
        bool nextEnabled = true;
    };

    static constexpr double horizontalPadding = 64;
    static constexpr double topPadding = 58;
    static constexpr double textGap = 8;
    static constexpr double contentGap = 30;

    // Takes `content`.
    StepFrame(Options options, QWidget* content, QWidget* parent = nullptr);
    // The frame filling `step`, the step view it lays out.
    static StepFrame* install(QWidget* step, Options options, QWidget* content);

    QString titleText() const;
    QString text() const;
    void setText(const std::string& text);
    StepFooter* footer() const { return foot; }
    QWidget* content() const { return body; }

private:
    WelcomeText* title;
    WelcomeText* line;
    QWidget* body;
    StepFooter* foot;
};

}  // namespace norvale
