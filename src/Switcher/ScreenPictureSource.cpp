#include "Switcher/ScreenPictureSource.h"

#include "Platform/Platform.h"
#include "System/CheckRun.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>

namespace norvale {

namespace {

// A picture is never more than this many times the window's size in points: a small window blown up to
// the card's size shows nothing more and costs memory.
constexpr double kMostEnlargement = 2;

// The captures of one call, counted so that no more than six run at once and the call ends after its last.
class CaptureGroup {
public:
    int running() const { return count; }
    void started() { ++count; }
    void ended() {
        --count;
        if (!waiting) return;
        Future<void> woken = std::move(*waiting);
        waiting.reset();
        woken.resolve();
    }
    // Resolves when the next capture ends.
    Future<void> nextEnd() {
        if (!waiting) waiting.emplace();
        return *waiting;
    }

private:
    int count = 0;
    std::optional<Future<void>> waiting;
};

std::expected<std::vector<ShareableWindow>, CaptureError> listWindows() {
    // Off-screen windows are listed too: a minimized window or one on another space still gets its picture.
    return platform::screenCapture().shareableWindows(false, false);
}

std::expected<Image, CaptureError> captureWindow(std::uint32_t windowID, CaptureConfiguration configuration) {
    return platform::screenCapture().captureWindow(windowID, configuration);
}

Task<void> captureOne(std::shared_ptr<CaptureGroup> group, std::uint32_t windowID, CaptureConfiguration configuration,
                      std::string key, PictureSource::Each each, CancelToken cancelled) {
    auto picture = co_await detached(queues::windowPictures, captureWindow, windowID, configuration);
    // A capture under way when the round was given up finishes, but its picture counts no more.
    if (picture && !cancelled.isCancelled()) each(key, WindowPicture{std::make_shared<const Image>(std::move(*picture))});
    group->ended();
}

PictureCandidate candidate(const ShareableWindow& window) {
    PictureCandidate made{.windowID = window.windowID, .frame = window.frame, .title = window.title.value_or("")};
    if (window.owningApplication) {
        made.pid = window.owningApplication->processID;
        if (!window.owningApplication->bundleIdentifier.empty())
            made.bundleID = window.owningApplication->bundleIdentifier;
    }
    return made;
}

}  // namespace

std::optional<CaptureConfiguration> ScreenPictureSource::configuration(Size window, Size size) {
    if (window.width < 1 || window.height < 1) return std::nullopt;
    double factor = std::min({size.width / window.width, size.height / window.height, kMostEnlargement});
    auto pixels = [&](double points) { return std::max(1, static_cast<int>(std::trunc(points * factor))); };
    return CaptureConfiguration{.width = pixels(window.width),
                                .height = pixels(window.height),
                                .showsCursor = false,
                                .ignoreShadowsSingleWindow = true};
}

Task<void> ScreenPictureSource::pictures(std::vector<PictureRequest> requests, Size size, Each each,
                                         CancelToken cancelled) {
    if (CheckRun::isCheckRun()) co_return;
    // Nothing is listed or captured before the permission is there: without it the system would ask.
    if (!platform::screenCapture().preflight()) co_return;
    auto listing = co_await detached(queues::windowPictures, listWindows);
    if (!listing) co_return;

    std::vector<PictureCandidate> candidates;
    std::unordered_map<std::uint32_t, const ShareableWindow*> windows;
    for (const auto& window : *listing) {
        if (window.windowLayer != 0) continue;
        candidates.push_back(candidate(window));
        windows.emplace(window.windowID, &window);  // of two windows with one number, the first listed
    }
    auto pairs = assign(requests, candidates);

    auto group = std::make_shared<CaptureGroup>();
    for (const auto& request : requests) {
        if (cancelled.isCancelled()) break;
        auto paired = pairs.find(request.key);
        if (paired == pairs.end()) continue;
        auto window = windows.find(paired->second);
        if (window == windows.end()) continue;
        auto capture = configuration(window->second->frame.size, size);
        if (!capture) continue;
        while (group->running() >= kCapturesAtOnce) {
            Future<void> oneEnded = group->nextEnd();
            co_await oneEnded;
        }
        if (cancelled.isCancelled()) break;
        group->started();
        spawn(captureOne(group, paired->second, *capture, request.key, each, cancelled));
    }
    while (group->running() > 0) {
        Future<void> oneEnded = group->nextEnd();
        co_await oneEnded;
    }
}

}  // namespace norvale
