/*
 * Holds the steps browser sources share: finding the browser's process or application, turning its
 * absence into a failure that names the browser, and bringing its windows forward. Each step that
 * needs the process goes through `runningApp`, which asks the workspace afresh, so no process id
 * is kept between calls.
 */
#include "Browsers/BrowserSource.h"

#include "Platform/Application.h"
#include "Platform/Platform.h"
#include "System/WindowFocus.h"

#include <fmt/format.h>

namespace norvale {

std::optional<RunningApplication> BrowserSource::runningApp() const {
    std::optional<RunningApplication> first;
    for (auto& app : platform::workspace().runningApplications(kind().bundleID)) {
        // A browser that has just quit may still be listed for a moment.
        if (app.terminated) continue;
        // A helper process of the browser (no regular activation policy) may be listed ahead of it.
        if (app.policy == ActivationPolicy::regular) return app;
        // Only a fallback, since a regular process may still follow in the list; later helpers
        // don't replace it.
        if (!first) first = app;
    }
    return first;
}

BrowserSource::Result<RunningApplication> BrowserSource::running() const {
    if (auto app = runningApp()) return *app;
    return std::unexpected(SourceFailure::other(fmt::format("{} isn't running", kind().name)));
}

BrowserSource::Result<std::string> BrowserSource::application() const {
    if (auto path = platform::workspace().urlForApplication(kind().bundleID)) return *path;
    return std::unexpected(SourceFailure::other(fmt::format("{} isn't installed on this Mac", kind().name)));
}

void BrowserSource::raiseWindow(std::int64_t windowID, std::optional<Rect> frame, std::string activeTitle) const {
    auto app = runningApp();
    if (!app) return;
    WindowFocus::raiseListed(app->pid, WindowTitles::ListedWindow{
                                           .id = windowID, .frame = frame.value_or(Rect{}), .activeTitle = std::move(activeTitle)});
}

void BrowserSource::bringForward() const {
    auto app = runningApp();
    if (!app) return;
    // Activation on macOS is cooperative, so the program gives way before the browser is asked to
    // come forward.
    platform::application().yieldActivation(app->pid);
    platform::workspace().activate(app->pid);
}

Rect frameFromBounds(const ScriptValue& bounds) {
    std::vector<std::int64_t> corners;
    if (const auto* items = bounds.items()) {
        for (const auto& item : *items) {
            if (auto value = item.integer()) corners.push_back(*value);
        }
    }
    // For example, {100, 50, 900, 650} becomes origin (100, 50) with size 800 by 600. If one of
    // the four has no integer reading, three remain and the result is the zero rectangle.
    if (corners.size() != 4) return Rect{};
    double x1 = static_cast<double>(corners[0]);
    double y1 = static_cast<double>(corners[1]);
    return Rect{.origin = {x1, y1},
                .size = {static_cast<double>(corners[2]) - x1, static_cast<double>(corners[3]) - y1}};
}

}  // namespace norvale
