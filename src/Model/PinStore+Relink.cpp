// Finding pinned windows again.
//
// Neither a browser's window ids nor other apps' window numbers survive a restart, so a window pin keeps
// what its window looked like and, after every read, is linked again to the live window that looks most
// like it. One pass:
//
//   1. Pins still linked are refreshed from their window when it is listed. A linked pin whose window
//      vanished from an app that was read is stale; one whose app quit (or, for a browser, restarted)
//      is unlinked; one whose app could not be read keeps its link as it was.
//   2. Windows no pin holds are free. An unlinked pin may claim any free window; a stale pin only a
//      window that appeared since the previous pass (a new window with the same tabs, opened before
//      this read). Every claim carries a score per window.
//   3. `assign` links the best-scoring pairs first. Where a pin has two windows at its best remaining
//      score, or two pins want one window with the same score, neither side is linked in this pass:
//      guessing would swap two identical windows' pins at random, while waiting for the windows to
//      differ (a front tab, a title) costs nothing.
//   4. A stale pin that got no window is marked missing; one that was missing already is dropped.
//
// Browser score: 10 per distinct pinned address open in the window (addresses compared without query,
// fragment and trailing "/"), at least half of them required; +5 for the same front tab; +1 for the same
// window id, which only survives when neither side restarted.
//
//   pinned a, b, c, d   window a, b, x   front b = b   same id   10·2 + 5 + 1 = 26
//
// App score: 30 for the same title, 20 for the same title base (what precedes " — " or " - ", so
// "Budget — March" still finds "Budget — April"); +5 for a frame within 6 points in all; +1 for the same
// window number. Without a title match only the frame can link, at 5.

#include "Model/PinStore.h"

#include "Foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <utility>

namespace norvale {
namespace {

template <typename Window>
struct Live {
    // First-seen order, so that passes over the same input visit windows alike.
    std::vector<std::pair<std::string, const Window*>> ordered;
    std::map<std::string, const Window*, std::less<>> byKey;

    void add(std::string key, const Window& window) {
        if (byKey.contains(key)) return;
        byKey.emplace(key, &window);
        ordered.emplace_back(std::move(key), &window);
    }
    const Window* find(const std::string& key) const {
        auto found = byKey.find(key);
        return found == byKey.end() ? nullptr : found->second;
    }
};

void unlink(PinnedWindow& window) {
    window.key.reset();
    window.pid = 0;
    window.missing = false;
}

bool takesPart(const Pin& pin, bool browserPins) {
    return pin.window && pin.window->isBrowserWindow == browserPins;
}

// Steps 2 to 4 of the pass, alike for both kinds of window pin: claims, assignment, missing and dropping.
template <typename Window, typename Score, typename Link>
PinStore::Relinked finish(std::vector<Pin> pins, const Live<Window>& live, const std::set<std::string>& lastKeys,
                          const std::set<std::size_t>& stale, bool browserPins, Score score, Link link) {
    std::set<std::string> taken;
    for (std::size_t position = 0; position < pins.size(); ++position) {
        const auto& window = pins[position].window;
        if (!stale.contains(position) && window && window->key) taken.insert(*window->key);
    }

    std::vector<PinStore::Claim> claims;
    for (std::size_t position = 0; position < pins.size(); ++position) {
        const Pin& pin = pins[position];
        if (!takesPart(pin, browserPins)) continue;
        bool isStale = stale.contains(position);
        if (!isStale && pin.window->key) continue;
        PinStore::Claim claim{.position = position};
        for (const auto& [key, candidate] : live.ordered) {
            if (taken.contains(key)) continue;
            if (isStale && lastKeys.contains(key)) continue;
            if (auto points = score(pin, *pin.window, *candidate)) claim.candidates.emplace_back(key, *points);
        }
        claims.push_back(std::move(claim));
    }

    PinStore::Relinked result;
    auto assignment = PinStore::assign(claims);
    for (const auto& [position, key] : assignment) {
        pins[position].window->key = key;
        link(pins[position], *live.find(key));
        result.woke.insert(pins[position].id);
    }

    std::set<std::size_t> dropped;
    for (auto position : stale) {
        auto& window = *pins[position].window;
        if (assignment.contains(position)) continue;
        if (window.missing) dropped.insert(position);
        else window.missing = true;
    }
    for (std::size_t position = 0; position < pins.size(); ++position)
        if (!dropped.contains(position)) result.pins.push_back(std::move(pins[position]));
    for (const auto& entry : live.ordered) result.seen.insert(entry.first);
    return result;
}

void refresh(Pin& pin, const BrowserWindow& live) {
    auto& window = *pin.window;
    window.browserWindowID = live.windowID;
    window.urls.clear();
    for (const auto& tab : live.tabs) window.urls.push_back(tab.url);
    auto active = live.active();
    window.frontURL = active ? std::optional(active->url) : std::nullopt;
    window.missing = false;
    if (auto title = live.title(); !title.empty()) pin.title = std::move(title);
    if (live.profile) {
        if (!live.profile->directory.empty()) pin.profileDirectory = live.profile->directory;
        pin.profileName = live.profile->name;
    }
}

void refresh(Pin& pin, const AppWindow& live) {
    auto& window = *pin.window;
    window.pid = live.pid;
    window.windowID = live.windowID;
    // A minimized window's frame is where the Dock shows it, not where it comes back to.
    if (!live.isMinimized)
        window.frame = PinnedWindow::Frame{
            .x = live.frame.minX(), .y = live.frame.minY(), .width = live.frame.size.width, .height = live.frame.size.height};
    window.missing = false;
    if (!live.title.empty()) pin.title = live.title;
}

}  // namespace

std::string PinStore::windowKey(const BrowserWindow& window) {
    return fmt::format("window|{}|{}", window.browser.bundleID, window.windowID);
}

void PinStore::updateBrowserWindows(std::span<const BrowserTab> tabs, const ReadMap& read, const RunningMap& running) {
    auto pass = relinkBrowserWindows(pinsField.peek(), lastBrowserKeys, tabs, read, running);
    lastBrowserKeys = std::move(pass.seen);
    commit(std::move(pass.pins), pass.woke);
}

void PinStore::updateAppWindows(std::span<const AppWindow> windows, const std::set<std::int32_t>& running,
                                const std::set<std::int32_t>& failed,
                                const std::function<bool(std::uint32_t)>& stillThere) {
    auto pass = relinkAppWindows(pinsField.peek(), lastAppKeys, windows, running, failed, stillThere);
    lastAppKeys = std::move(pass.seen);
    commit(std::move(pass.pins), pass.woke);
}

PinStore::Relinked PinStore::relinkBrowserWindows(std::vector<Pin> pins, const std::set<std::string>& lastKeys,
                                                  std::span<const BrowserTab> tabs, const ReadMap& read,
                                                  const RunningMap& running) {
    auto windows = BrowserWindow::windows(tabs);
    Live<BrowserWindow> live;
    for (const auto& window : windows) live.add(windowKey(window), window);

    std::set<std::size_t> stale;
    for (std::size_t position = 0; position < pins.size(); ++position) {
        Pin& pin = pins[position];
        if (!takesPart(pin, true) || !pin.window->key) continue;
        auto& window = *pin.window;
        auto process = running.find(pin.browser);
        if (process == running.end()) {
            unlink(window);
            continue;
        }
        // Another process of the browser hands out new window ids: the old key means nothing now.
        if (window.pid != 0 && process->second != 0 && window.pid != process->second) {
            unlink(window);
            continue;
        }
        if (const auto* current = live.find(*window.key)) {
            window.pid = process->second;
            refresh(pin, *current);
        } else if (read.contains(pin.browser)) {
            stale.insert(position);
        }
    }

    return finish(std::move(pins), live, lastKeys, stale, true,
                  [](const Pin& pin, const PinnedWindow& window, const BrowserWindow& candidate) {
                      return score(pin, window, candidate);
                  },
                  [&running](Pin& pin, const BrowserWindow& current) {
                      auto process = running.find(pin.browser);
                      pin.window->pid = process == running.end() ? 0 : process->second;
                      refresh(pin, current);
                  });
}

PinStore::Relinked PinStore::relinkAppWindows(std::vector<Pin> pins, const std::set<std::string>& lastKeys,
                                              std::span<const AppWindow> windows, const std::set<std::int32_t>& running,
                                              const std::set<std::int32_t>& failed,
                                              const std::function<bool(std::uint32_t)>& stillThere) {
    Live<AppWindow> live;
    for (const auto& window : windows) live.add(window.id(), window);

    std::set<std::size_t> stale;
    for (std::size_t position = 0; position < pins.size(); ++position) {
        Pin& pin = pins[position];
        if (!takesPart(pin, false) || !pin.window->key) continue;
        auto& window = *pin.window;
        if (const auto* current = live.find(*window.key)) {
            refresh(pin, *current);
        } else if (running.contains(window.pid)) {
            // An app that could not be read, or a window the server still knows but the read did not
            // list (another space, a sheet in front), says nothing about the window being gone.
            if (failed.contains(window.pid)) continue;
            if (window.windowID && stillThere && stillThere(*window.windowID)) continue;
            stale.insert(position);
        } else {
            unlink(window);
        }
    }

    return finish(std::move(pins), live, lastKeys, stale, false,
                  [](const Pin& pin, const PinnedWindow& window, const AppWindow& candidate) {
                      return score(pin, window, candidate);
                  },
                  [](Pin& pin, const AppWindow& current) { refresh(pin, current); });
}

std::optional<double> PinStore::score(const Pin& pin, const PinnedWindow& window, const BrowserWindow& candidate) {
    if (candidate.browser.bundleID != pin.browser) return std::nullopt;
    if (candidate.isPrivate) return std::nullopt;
    if (window.urls.empty()) return std::nullopt;
    if (pin.profileDirectory && !pin.profileDirectory->empty() &&
        (!candidate.profile || candidate.profile->directory != *pin.profileDirectory))
        return std::nullopt;

    std::set<std::string> pinned;
    for (const auto& url : window.urls) pinned.insert(BrowserTab::normalize(url));
    std::set<std::string> open;
    for (const auto& tab : candidate.tabs) open.insert(BrowserTab::normalize(tab.url));
    std::size_t shared = 0;
    for (const auto& url : pinned) shared += open.contains(url) ? 1 : 0;
    if (shared == 0 || 2 * shared < pinned.size()) return std::nullopt;

    double points = 10.0 * static_cast<double>(shared);
    auto active = candidate.active();
    if (window.frontURL && active && BrowserTab::normalize(*window.frontURL) == BrowserTab::normalize(active->url))
        points += 5;
    if (window.browserWindowID && *window.browserWindowID == candidate.windowID) points += 1;
    return points;
}

std::optional<double> PinStore::score(const Pin& pin, const PinnedWindow& window, const AppWindow& candidate) {
    if (!candidate.bundleID || *candidate.bundleID != pin.browser) return std::nullopt;
    int titlePoints = 0;
    if (candidate.title == pin.title) titlePoints = 3;
    else if (!pin.title.empty() && titleBase(candidate.title) == titleBase(pin.title)) titlePoints = 2;

    bool frameFits = false;
    if (!candidate.isMinimized && window.frame) {
        const auto& stored = *window.frame;
        double deviation = std::abs(candidate.frame.minX() - stored.x) + std::abs(candidate.frame.minY() - stored.y) +
                           std::abs(candidate.frame.size.width - stored.width) +
                           std::abs(candidate.frame.size.height - stored.height);
        frameFits = deviation < 6;
    }

    double points = 0;
    if (titlePoints > 0) points = 10.0 * titlePoints + (frameFits ? 5 : 0);
    else if (frameFits) points = 5;
    else return std::nullopt;
    if (window.windowID && candidate.windowID && *window.windowID == *candidate.windowID) points += 1;
    return points;
}

std::string PinStore::titleBase(std::string_view title) {
    for (std::string_view separator : {std::string_view(" \u2014 "), std::string_view(" - ")}) {
        if (auto at = title.find(separator); at != std::string_view::npos) return text::trimmed(title.substr(0, at));
    }
    return std::string(title);
}

std::map<std::size_t, std::string> PinStore::assign(const std::vector<Claim>& claims) {
    struct Entry {
        std::size_t position;
        const std::string* key;
        double score;
    };
    std::vector<Entry> entries;
    for (const auto& claim : claims)
        for (const auto& [key, score] : claim.candidates) entries.push_back(Entry{claim.position, &key, score});

    // Who else stands at exactly the same score, for the two tie rules.
    std::map<std::pair<std::size_t, double>, std::vector<const std::string*>> keysAt;
    std::map<std::pair<std::string_view, double>, std::vector<std::size_t>> positionsAt;
    for (const auto& entry : entries) {
        keysAt[{entry.position, entry.score}].push_back(entry.key);
        positionsAt[{*entry.key, entry.score}].push_back(entry.position);
    }

    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });

    std::map<std::size_t, std::string> result;
    std::set<std::string_view> assigned;
    std::set<std::size_t> blockedPositions;
    std::set<std::string_view> blockedKeys;
    for (const auto& entry : entries) {
        std::string_view key = *entry.key;
        if (result.contains(entry.position) || blockedPositions.contains(entry.position) || assigned.contains(key) ||
            blockedKeys.contains(key))
            continue;
        const auto& rivalsForPin = keysAt[{entry.position, entry.score}];
        if (std::ranges::any_of(rivalsForPin, [&](const std::string* other) {
                return *other != key && !assigned.contains(*other);
            })) {
            blockedPositions.insert(entry.position);
            continue;
        }
        const auto& rivalsForWindow = positionsAt[{key, entry.score}];
        if (std::ranges::any_of(rivalsForWindow, [&](std::size_t other) {
                return other != entry.position && !result.contains(other);
            })) {
            blockedKeys.insert(key);
            continue;
        }
        result.emplace(entry.position, std::string(key));
        assigned.insert(key);
    }
    return result;
}

}  // namespace norvale
