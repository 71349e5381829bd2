#include "System/SystemSettingsPane.h"

#include "Foundation/Url.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"

namespace norvale::SystemSettingsPane {

std::optional<std::string> address(std::string_view anchor) {
    std::string text = "x-apple.systempreferences:com.apple.preference.security?" + std::string(anchor);
    if (!Url::parse(text)) return std::nullopt;
    return text;
}

void open(std::string_view anchor) {
    auto pane = address(anchor);
    if (!pane) return;
    // Nothing to tell the user when System Settings doesn't come up: the row they clicked stays as it is.
    platform::workspace().open(*pane, [](std::optional<OpenError>) {});
}

}  // namespace norvale::SystemSettingsPane
