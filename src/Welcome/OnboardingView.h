#pragma once

// The root of the welcome window: one step at a time, in a fixed line from meeting the program to its
// place in the menu bar, on the welcome's own background. Every move to another step is saved at once,
// so a welcome left half-way opens again at the step the user had reached.

#include "Welcome/WelcomeServices.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace norvale {

class OnboardingView : public QWidget {
    Q_OBJECT
public:
    // The six steps; the raw value is what "onboarding.step" stores.
    enum class Step : int { meet = 0, accessibility = 1, browsers = 2, shortcut = 3, windows = 4, menuBar = 5 };
    static constexpr std::array<Step, 6> allSteps{Step::meet,     Step::accessibility, Step::browsers,
                                                  Step::shortcut, Step::windows,       Step::menuBar};

    static constexpr int rawValue(Step step) { return static_cast<int>(step); }
    // None for any value outside 0 to 5.
    static constexpr std::optional<Step> step(std::int64_t rawValue) {
        if (rawValue < 0 || rawValue >= std::int64_t(allSteps.size())) return std::nullopt;
        return allSteps[std::size_t(rawValue)];
    }

    static constexpr double width = 960;
    static constexpr double height = 680;

    // With `rendering`, moving between steps and finishing write nothing to the defaults: the view is
    // only being drawn.
    OnboardingView(Step step, bool rendering, WelcomeServices services, QWidget* parent = nullptr);
    ~OnboardingView() override;

    Step step() const { return current; }
    bool isRendering() const { return rendering; }
    // The view of the step on screen.
    QWidget* stepView() const { return shown; }

    // Enters `step`: saves it (unless rendering) and brings its view in with the step transition. The
    // steps reach it only through the back and next actions they are given.
    void go(Step step);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeStep(Step step);

    Step current;
    bool rendering;
    WelcomeServices services;
    QPointer<QWidget> shown;
    QPointer<QWidget> leaving;
};

}  // namespace norvale
