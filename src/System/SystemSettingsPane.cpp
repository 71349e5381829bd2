#include "System/SystemSettingsPane.h"

#include "Foundation/Url.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"

namespace norvale::SystemSettingsPane {

std::optional<std::string> address(std::string_view anchor) {
    auto url = Url::parse("x-apple.systempreferences:com.apple.preference.security?" + std::string(anchor));
    if (!url) return std::nullopt;
    return url->text();
}

void open(std::string_view anchor) {
    auto pane = address(anchor);
    if (!pane) return;
    // Nothing to tell the user when System Settings doesn't come up: the row they clicked stays as it is.
    platform::workspace().open(*pane, [](std::optional<OpenError>) {});
}

}  // namespace norvale::SystemSettingsPane
