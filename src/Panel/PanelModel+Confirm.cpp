#include "Panel/PanelModel.h"

#include <utility>

namespace norvale {

void PanelModel::confirm(std::optional<Item> row) {
    if (!row) row = selected();
    if (!row) return;
    switch (row->kind()) {
    // These change the panel itself, which stays open.
    case Item::Kind::undo: undoDelete(); return;
    case Item::Kind::showAllWindows:
        if (!showsAllWindowsField.peek()) setShowsAllWindows(true);
        invalidate();
        return;
    case Item::Kind::showAllSaved: setMode(Mode::saved); return;
    default: break;
    }
    onDone();
    spawn(run(std::move(*row), shared_from_this()));
}

}  // namespace norvale
