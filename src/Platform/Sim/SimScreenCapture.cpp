/*
 * Answers permission, listing and capture calls from settings a test can change while captures are
 * under way. One mutex guards the settings, counters and queue of held captures, and a condition
 * variable announces changes in the number running. A capture is admitted under the mutex, waits
 * at its gate without it, then takes it again to see whether it must fail. Admission raises the
 * running count and each later way out lowers it, which the destructor relies on when it waits for
 * zero.
 */
#include "Platform/Sim/SimScreenCapture.h"

#include "Platform/Sim/IconCanvas.h"
#include "Platform/Sim/SimDesktop.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace norvale::sim {

namespace {

// The capture framework's error numbers.
constexpr int kUserDeclined = -3801;
// Answers both a capture over the limit and one that was told to fail; the message tells them
// apart.
constexpr int kInternalError = -3809;
constexpr int kInvalidParameter = -3810;
constexpr int kNoCaptureSource = -3815;

// The window's title bar, in points, drawn lighter so a picture has a top and a bottom.
constexpr double kTitleBarHeight = 28;

CaptureError declined() {
    return CaptureError{kUserDeclined, "The user declined TCCs for application, window, display capture"};
}

// Moves each colour channel halfway to 255, rounding down: 128 becomes 191, 0 becomes 127 and 255
// stays. The alpha is set to opaque whatever the input had.
std::uint32_t lighter(std::uint32_t argb) {
    auto channel = [&](int shift) {
        std::uint32_t value = (argb >> shift) & 0xff;
        return ((value + 255) / 2) << shift;
    };
    return 0xff000000u | channel(16) | channel(8) | channel(0);
}

}  // namespace

SimScreenCapture::SimScreenCapture(SimDesktop& desktop) : desktop(desktop) {}

// Sets `closing` before the gates are closed, so a capture that wakes sees it and fails without
// looking at the desktop. The wait gives up the mutex, which the captures need to count themselves
// out; without it, members could be destroyed while a capture still uses them.
SimScreenCapture::~SimScreenCapture() {
    std::unique_lock lock(mutex);
    closing = true;
    for (auto& gate : held) gate->close();
    held.clear();
    changed.notify_all();
    changed.wait(lock, [&] { return running == 0; });
}

// A hue from the title's hash, at a saturation and lightness that keep the title bar readable.
std::uint32_t SimScreenCapture::colourFor(std::string_view title) {
    // The remainder gives a hue from 0 to 359, so two titles whose hashes differ by a multiple of
    // 360 share a colour.
    return IconCanvas::colour(IconCanvas::hashOf(title) % 360, 0.55, 0.75);
}

bool SimScreenCapture::preflight() const {
    std::lock_guard lock(mutex);
    return allowed;
}

bool SimScreenCapture::request() {
    std::lock_guard lock(mutex);
    // The system asks once; later requests answer with the choice the user made then.
    if (!asked) {
        asked = true;
        // A refusal leaves `allowed` as it was, so a permission granted earlier through
        // `setAllowed` stands.
        if (grantsOnRequest) allowed = true;
    }
    return allowed;
}

std::expected<std::vector<ShareableWindow>, CaptureError> SimScreenCapture::shareableWindows(bool excludeDesktopWindows,
                                                                                            bool onScreenWindowsOnly) {
    {
        std::lock_guard lock(mutex);
        // Counted before the refusals, so a declined listing counts too.
        ++listings;
        if (!allowed) return std::unexpected(declined());
        if (listingFailure) return std::unexpected(*listingFailure);
    }
    std::vector<ShareableWindow> listed;
    // The desktop is read after the mutex is released; the permission and the listing failure were
    // settled above.
    for (const auto& window : desktop.windows()) {
        bool visible = window.onScreen && !window.minimized;
        if (onScreenWindowsOnly && !visible) continue;
        if (excludeDesktopWindows && window.layer < 0) continue;
        ShareableWindow shareable{window.number, window.layer, window.frame, std::nullopt, std::nullopt, visible};
        if (!window.title.empty()) shareable.title = window.title;
        // The title and the owner stay empty when the window has no title or its process is not
        // among the desktop's apps; the window is listed all the same.
        if (auto app = desktop.app(window.pid))
            shareable.owningApplication = ShareableApplication{app->pid, app->bundleIdentifier, app->name};
        listed.push_back(std::move(shareable));
    }
    return listed;
}

std::expected<Image, CaptureError> SimScreenCapture::captureWindow(std::uint32_t windowID,
                                                                   const CaptureConfiguration& configuration) {
    std::shared_ptr<Hold> gate;
    {
        std::lock_guard lock(mutex);
        ++captures;
        if (configuration.width <= 0 || configuration.height <= 0)
            return std::unexpected(CaptureError{kInvalidParameter, "The capture size is not valid."});
        if (!allowed) return std::unexpected(declined());
        // With the limit at 6, a seventh capture is refused while six run. Held captures count as
        // running, and a refused one doesn't touch `running` or `peak`.
        if (running >= limit)
            return std::unexpected(CaptureError{kInternalError, fmt::format("More than {} captures at once.", limit)});
        ++running;
        peak = std::max(peak, running);
        // Wakes `waitForInFlight`, which may be waiting for this very capture to start.
        changed.notify_all();
        if (holding) {
            // The gate is shared between this call and the queue, so it outlives its removal from
            // the queue while the capture still waits on it. That wait comes after the mutex is
            // released, since the release calls need the mutex.
            gate = std::make_shared<Hold>();
            held.push_back(gate);
        }
    }
    // A fresh hold's first mark is 0: any release of it ends the wait.
    if (gate) gate->wait(0, std::nullopt);
    auto finish = [&] {
        std::lock_guard lock(mutex);
        --running;
        changed.notify_all();
    };
    bool fails = false;
    {
        std::lock_guard lock(mutex);
        // Read after the hold, so a `failCaptures` made while the capture was held still takes
        // effect. The window is looked up this late too: one closed during the hold gives the
        // no-source error.
        fails = failing.contains(windowID) || closing;
    }
    auto window = fails ? std::nullopt : desktop.window(windowID);
    if (!window && !fails) {
        finish();
        return std::unexpected(CaptureError{kNoCaptureSource, "The window is no longer available."});
    }
    if (fails) {
        finish();
        return std::unexpected(CaptureError{kInternalError, "The capture failed."});
    }
    // The picture takes the size asked for, not the window's own. A width of 100 pixels needs 400
    // bytes a row, which rounds up to 448.
    Image picture{configuration.width, configuration.height, {}, window->title};
    // The system's capture buffers start every row on a 64-byte boundary.
    picture.rowBytes = (configuration.width * 4 + 63) / 64 * 64;
    std::uint32_t fill = colourFor(window->title);
    std::uint32_t bar = lighter(fill);
    // Pixels per point, taken from the heights: a 300-point window drawn 600 rows high has scale 2
    // and a bar of 56 rows. A window without height uses 1, which avoids dividing by zero, and the
    // bar is cut to the picture's height so the fill stays inside the buffer.
    double scale = window->frame.size.height > 0 ? configuration.height / window->frame.size.height : 1;
    int barRows = std::min(configuration.height, static_cast<int>(std::lround(kTitleBarHeight * scale)));
    picture.argb.assign(static_cast<std::size_t>(configuration.width) * configuration.height, fill);
    std::fill_n(picture.argb.begin(), static_cast<std::size_t>(configuration.width) * barRows, bar);
    finish();
    return picture;
}

void SimScreenCapture::setAllowed(bool allow) {
    std::lock_guard lock(mutex);
    allowed = allow;
}

void SimScreenCapture::setGrantsOnRequest(bool grants) {
    std::lock_guard lock(mutex);
    grantsOnRequest = grants;
}

bool SimScreenCapture::requestShown() const {
    std::lock_guard lock(mutex);
    return asked;
}

void SimScreenCapture::setListingFailure(std::optional<CaptureError> error) {
    std::lock_guard lock(mutex);
    listingFailure = std::move(error);
}

void SimScreenCapture::failCaptures(std::uint32_t windowID) {
    std::lock_guard lock(mutex);
    failing.insert(windowID);
}

void SimScreenCapture::holdCaptures() {
    std::lock_guard lock(mutex);
    holding = true;
}

void SimScreenCapture::releaseCaptures() {
    std::lock_guard lock(mutex);
    // Cleared under the same lock that empties the queue, so no capture can slip in between and
    // stay held.
    holding = false;
    for (auto& gate : held) gate->release();
    held.clear();
    changed.notify_all();
}

// Leaves `holding` on, so captures started later still wait. The count of running captures drops
// only when the released one finishes.
bool SimScreenCapture::releaseCapture() {
    std::lock_guard lock(mutex);
    if (held.empty()) return false;
    held.front()->release();
    held.pop_front();
    return true;
}

void SimScreenCapture::setLimit(int captures) {
    std::lock_guard lock(mutex);
    limit = captures;
}

int SimScreenCapture::peakInFlight() const {
    std::lock_guard lock(mutex);
    return peak;
}

int SimScreenCapture::inFlight() const {
    std::lock_guard lock(mutex);
    return running;
}

int SimScreenCapture::listingsAsked() const {
    std::lock_guard lock(mutex);
    return listings;
}

int SimScreenCapture::capturesAsked() const {
    std::lock_guard lock(mutex);
    return captures;
}

bool SimScreenCapture::waitForInFlight(int count, double realLimit) const {
    std::unique_lock lock(mutex);
    // Returns false when the time runs out first. The condition is "at least", so a count already
    // passed returns true at once.
    return changed.wait_for(lock, std::chrono::duration<double>(realLimit), [&] { return running >= count; });
}

}  // namespace norvale::sim
