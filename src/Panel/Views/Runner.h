#pragma once

// What every item of one row menu calls: it holds the lines the menu was built from, and each item,
// holding it in turn, lives exactly as long as it needs it. An item names its line by its tag.

#include "Panel/PanelModel.h"
#include "Panel/Views/RowMenu.h"

#include <cstdint>
#include <vector>

namespace norvale {

class RowMenu::Runner {
public:
    explicit Runner(std::vector<PanelModel::Action> actions) : actions(std::move(actions)) {}

    // Runs the line at `tag` when there is one and it is enabled; nothing otherwise.
    void fire(std::int64_t tag) const;

    const std::vector<PanelModel::Action> actions;
};

}  // namespace norvale
