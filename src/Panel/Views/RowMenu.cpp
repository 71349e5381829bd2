/*
 * Turns a list of action lines into menu items, calling itself for sub-lines. The items of one
 * level share a runner made from that level's lines, and each item fires it with its own line's
 * index.
 */
#include "Panel/Views/RowMenu.h"

#include "Foundation/ShownText.h"
#include "Foundation/Text.h"
#include "Panel/Views/Runner.h"
#include "Platform/Events.h"

#include <memory>

namespace norvale {

namespace {
// The characters the system's menus give the arrow keys.
constexpr const char* kUpArrowKey = "\xEF\x9C\x80";    // U+F700
constexpr const char* kDownArrowKey = "\xEF\x9C\x81";  // U+F701
}  // namespace

// The caps "⌘", "⇧", "C" give command and shift with the key "c"; an empty list gives an empty key
// and no modifiers.
RowMenu::KeyEquivalent RowMenu::keyEquivalent(const std::vector<std::string>& keys) {
    KeyEquivalent result;
    for (const std::string& cap : keys) {
        if (cap == "⌘")
            result.modifiers |= modifier::command;
        else if (cap == "⇧")
            result.modifiers |= modifier::shift;
        else if (cap == "⌥")
            result.modifiers |= modifier::option;
        else if (cap == "⌃")
            result.modifiers |= modifier::control;
        else if (cap == "↩")
            result.key.assign(1, '\r');
        else if (cap == "↑")
            result.key = kUpArrowKey;
        else if (cap == "↓")
            result.key = kDownArrowKey;
        else
            result.key = text::lowercased(cap);
    }
    return result;
}

std::vector<MenuItem> RowMenu::menu(const std::vector<PanelModel::Action>& lines) {
    // The item actions hold the runner by shared pointer, so it lives as long as one of them does.
    auto runner = std::make_shared<const Runner>(lines);
    std::vector<MenuItem> items;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const PanelModel::Action& line = lines[index];
        // Only neighbouring lines are compared, so a group that comes back later gets a separator
        // again, and none ever leads the menu.
        if (index > 0 && line.group != lines[index - 1].group) items.push_back(MenuItem::separator());
        const KeyEquivalent equivalent = keyEquivalent(line.keys);
        MenuItem item;
        item.title = ShownText::prefix(line.title);
        item.action = [runner, tag = std::int64_t(index)] { runner->fire(tag); };
        item.keyEquivalent = equivalent.key;
        item.modifiers = equivalent.modifiers;
        // The tag counts lines, not items, so separators don't shift it: in groups a, a, b the
        // last line has tag 2 though its item is the fourth.
        item.tag = int(index);
        item.enabled = line.enabled;
        item.image = line.icon;
        // The submenu gets a runner of its own, so its tags start again from 0.
        if (line.children) item.submenu = menu(*line.children);
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace norvale
