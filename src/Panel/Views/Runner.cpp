#include "Panel/Views/Runner.h"

namespace norvale {

void RowMenu::Runner::fire(std::int64_t tag) const {
    if (tag < 0 || static_cast<std::size_t>(tag) >= actions.size()) return;
    const PanelModel::Action& line = actions[static_cast<std::size_t>(tag)];
    if (!line.enabled || !line.run) return;
    // A copy: the line may rebuild what the menu was made from.
    const auto run = line.run;
    run();
}

}  // namespace norvale
