/*
 * Turns an open browser window into a record to be saved, and answers what a list or a reopening
 * needs from it. The record holds copies, so later changes to the open window don't reach it. The
 * frame test brings the rectangle into the screens' coordinates before it compares edges.
 */
#include "Model/SavedWindow.h"

#include "Foundation/Dates.h"
#include "Tab/Hashing.h"
#include "Platform/Platform.h"
#include "Runtime/Localized.h"

#include <algorithm>
#include <cmath>

namespace norvale {

namespace {

bool holds(const Rect& outer, const Rect& inner) {
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

}  // namespace

SavedWindow SavedWindow::from(const BrowserWindow& window, std::optional<Rect> frame, double now) {
    SavedWindow saved;
    saved.name = window.title();
    saved.browser = window.browser.bundleID;
    if (window.profile) {
        saved.profileDirectory = window.profile->directory;
        saved.profileName = window.profile->name;
    }
    saved.tabs.reserve(window.tabs.size());
    for (const auto& tab : window.tabs) saved.tabs.push_back({tab.title.empty() ? tab.url : tab.title, tab.url});
    auto active = std::ranges::find_if(window.tabs, &BrowserTab::isActiveInWindow);
    // With no active tab, or no tabs at all, the index is 0, so a reader of `tabs` still has to
    // check for an empty list.
    saved.activeIndex = active == window.tabs.end() ? 0 : active - window.tabs.begin();
    saved.frame = frame;
    saved.savedAt = now;
    return saved;
}

std::string SavedWindow::count() const {
    return trPlural("{} tab", "{} tabs", static_cast<long long>(tabs.size()), "How many tabs a window has; plural");
}

std::vector<std::string> SavedWindow::urls() const {
    std::vector<std::string> result;
    result.reserve(tabs.size());
    for (const auto& tab : tabs) result.push_back(tab.url);
    return result;
}

std::string SavedWindow::age(double savedAt, double now) {
    if (now - savedAt < 60) return tr("just now", "How long ago a window was saved, under a minute");
    return dates::relativeText(savedAt, now);
}

bool SavedWindow::fits(std::optional<Rect> frame) {
    auto screens = platform::screens().screens();
    return fits(frame, screens);
}

bool SavedWindow::fits(std::optional<Rect> frame, std::span<const Screen> screens) {
    // Sizes may be negative until `standardized`, hence the absolute values. The negated
    // comparisons also turn away NaN, which a plain `<= 100` would let through; exactly 100 is
    // refused too.
    if (!frame || !(std::abs(frame->size.width) > 100) || !(std::abs(frame->size.height) > 100)) return false;
    if (screens.empty()) return false;
    auto rect = frame->standardized();
    double firstHeight = screens.front().frame.size.height;
    // Flips y, as the screens' frames count upwards from the first screen's bottom edge. With a
    // first screen 900 high, a frame at y 100 and 600 high has its lower edge at 700, which
    // becomes 900 - 700 = 200.
    Rect turned{{rect.minX(), firstHeight - rect.maxY()}, rect.size};
    constexpr double slack = 8;
    // One screen has to hold the whole frame: a window that straddles two screens fits neither. On
    // a screen starting at x 0, a left edge at -8 passes and one at -9 doesn't.
    return std::ranges::any_of(screens, [&](const Screen& screen) {
        Rect grown{{screen.frame.minX() - slack, screen.frame.minY() - slack},
                   {screen.frame.size.width + 2 * slack, screen.frame.size.height + 2 * slack}};
        return holds(grown.standardized(), turned);
    });
}

}  // namespace norvale

std::size_t std::hash<norvale::SavedWindow>::operator()(const norvale::SavedWindow& window) const noexcept {
    using norvale::detail::hashInto;
    std::size_t seed = 0;
    hashInto(seed, window.id.text());
    hashInto(seed, window.name);
    hashInto(seed, window.browser);
    hashInto(seed, window.profileDirectory);
    hashInto(seed, window.profileName);
    for (const auto& tab : window.tabs) hashInto(seed, tab);
    hashInto(seed, window.tabs.size());
    hashInto(seed, window.activeIndex);
    // Mixed in so that an absent frame and a frame of zeros feed different input to the hash.
    hashInto(seed, window.frame.has_value());
    if (window.frame) {
        hashInto(seed, window.frame->origin.x);
        hashInto(seed, window.frame->origin.y);
        hashInto(seed, window.frame->size.width);
        hashInto(seed, window.frame->size.height);
    }
    hashInto(seed, window.savedAt);
    hashInto(seed, window.linkedWindow);
    hashInto(seed, window.linkedPID);
    return seed;
}
