#include "System/CheckRun.h"

#include "Platform/Platform.h"
#include "Platform/ScreenCapture.h"
#include "Platform/SystemInfo.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace norvale::CheckRun {

bool isCheckRun() {
    static const bool checkRun = [] {
        auto arguments = platform::systemInfo().launchArguments();
        return isCheckRun(arguments);
    }();
    return checkRun;
}

bool isCheckRun(std::span<const std::string> arguments) {
    // Only how an argument begins is compared, so a mode written with more letters still counts.
    static constexpr std::array<std::string_view, 3> kCheckRunFlags{"-render", "-snapshot", "-measure"};
    return std::ranges::any_of(arguments, [](const std::string& argument) {
        return std::ranges::any_of(kCheckRunFlags, [&](std::string_view flag) { return argument.starts_with(flag); });
    });
}

bool picturesAllowed() { return !isCheckRun() && platform::screenCapture().preflight(); }

}  // namespace norvale::CheckRun
