#pragma once

// The welcome's first step: the program's icon and name, what it does in one line, its three uses as
// cards, and Continue. It changes nothing on the Mac.

#include "ViewKit/Color.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace norvale {

class StepFooter;

class MeetStep : public QWidget {
    Q_OBJECT
public:
    struct Use {
        std::string symbol;
        Color tint;
        std::string title;
        std::string line;
    };

    static constexpr double cardWidth = 256;
    static constexpr double cardHeight = 150;
    static constexpr double cardSpacing = 16;
    static constexpr double cardRise = 6;

    explicit MeetStep(std::function<void()> next, QWidget* parent = nullptr);

    const std::vector<Use>& uses() const { return useCards; }
    StepFooter* footer() const { return foot; }
    // When card `index` starts to come in after the step appears.
    static double cardDelay(int index) { return 0.15 + 0.06 * index; }

private:
    std::vector<Use> useCards;
    StepFooter* foot;
};

}  // namespace norvale
