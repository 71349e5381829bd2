#pragma once

// The program's menus: a list of lines, each with its own enabled flag (nothing is enabled or disabled
// by the menu itself), an optional key equivalent shown beside it, a 16 by 16 image and a submenu; and a
// context menu that blocks until it closes and then runs the chosen line.

#include "Platform/Image.h"

#include <QMenu>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

struct MenuItem {
    std::string title;
    std::function<void()> action;
    std::string keyEquivalent;    // "" for none
    std::uint64_t modifiers = 0;  // event modifier bits held with the key equivalent
    bool enabled = true;
    int tag = 0;
    std::optional<Image> image;
    std::vector<MenuItem> submenu;
    bool isSeparator = false;

    static MenuItem separator() {
        MenuItem item;
        item.isSeparator = true;
        item.enabled = false;
        return item;
    }
};

class QtMenu {
public:
    // The key equivalent as the menu shows it: the held modifiers' glyphs in the system's order, then
    // the key ("⌘P", "⇧⌘T"); empty for none.
    static QString keyEquivalentText(const MenuItem& item);

    // A Qt menu with one action per line; choosing a line runs its action.
    static std::unique_ptr<QMenu> build(const std::vector<MenuItem>& items, QWidget* parent = nullptr);
    // Replaces every line of `menu`, also while it is about to open.
    static void refill(QMenu& menu, const std::vector<MenuItem>& items);

    // Shows the menu with its top-left at `point` in `view`, with no line under the pointer, and blocks
    // until it closes. The chosen line's action runs after the menu is gone; the answer is whether one ran.
    static bool popUp(const std::vector<MenuItem>& items, QPoint point, QWidget* view);
};

}  // namespace norvale
