#include "Switcher/WindowChain.h"

#include "Model/AppWindow.h"
#include "Model/TabStore.h"
#include "Model/Tab/BrowserWindow.h"
#include "Platform/Platform.h"
#include "Platform/Screens.h"
#include "Platform/Workspace.h"
#include "Switcher/PictureCandidate.h"
#include "Switcher/PictureRequest.h"
#include "Switcher/ScreenPictureSource.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace norvale {

namespace {

// A window the server gives no number for sorts after every numbered one.
constexpr std::uint32_t kNoNumber = std::numeric_limits<std::uint32_t>::max();

std::vector<Rect> screenFrames() {
    std::vector<Rect> frames;
    for (const Screen& screen : Platform::current().screens->screens()) frames.push_back(screen.frame);
    return frames;
}

std::optional<std::int32_t> frontmostPID() {
    auto front = Platform::current().workspace->frontmostApplication();
    if (!front) return std::nullopt;
    return front->pid;
}

PictureRequest requestFor(const BrowserWindow& window, const std::string& key, const WindowChain::Lookups& lookups) {
    PictureRequest request{.key = key, .bundleID = window.browser.bundleID};
    if (auto source = lookups.source ? lookups.source(window.browser) : nullptr) {
        if (auto app = source->runningApp()) request.pid = app->pid;
        request.frame = source->lastFrame(window.windowID);
    }
    if (auto tab = window.active()) request.title = tab->title;
    return request;
}

}  // namespace

WindowChain::Lookups WindowChain::Lookups::of(TabStore& tabs) {
    return {
        .source = [&tabs](const BrowserKind& kind) { return tabs.source(kind); },
        .bundleOf = [](std::int32_t pid) -> std::optional<std::string> {
            auto app = Platform::current().workspace->runningApplication(pid);
            if (!app || app->bundleIdentifier.empty()) return std::nullopt;
            return app->bundleIdentifier;
        },
    };
}

WindowChain& WindowChain::shared() {
    static WindowChain chain(Lookups::of(TabStore::shared()));
    return chain;
}

WindowChain::WindowChain(Lookups lookups)
    : onScreen([] { return readScreen({.onScreenOnly = true, .excludeDesktopElements = true}); }),
      readAll([] { return readScreen({.excludeDesktopElements = true}); }),
      displays(&screenFrames),
      frontPID(&frontmostPID),
      lookups(std::move(lookups)) {}

void WindowChain::connect(std::weak_ptr<PanelModel> panel) {
    rows = [panel = std::move(panel)] {
        auto model = panel.lock();
        return model ? model->switcherWindows().items : std::vector<Item>{};
    };
}

namespace {

std::vector<std::string> idsOf(const std::vector<PanelModel::Item>& rows) {
    std::vector<std::string> ids;
    ids.reserve(rows.size());
    for (const auto& row : rows) ids.push_back(row.id());
    return ids;
}

}  // namespace

void WindowChain::windowsChanged() {
    if (orderField.peek().empty()) return;
    orderField.set(merged(orderField.peek(), idsOf(rows())));
}

std::vector<WindowChain::ScreenWindow> WindowChain::readScreen(WindowListOptions options) {
    auto list = Platform::current().windowServer->windowList(options);
    if (!list) return {};
    std::vector<ScreenWindow> windows;
    for (const WindowInfo& info : *list) {
        if (info.layer != 0) continue;
        windows.push_back({.id = info.number, .pid = info.ownerPid, .frame = info.bounds, .title = info.name});
    }
    return windows;
}

std::map<std::string, std::uint32_t> WindowChain::match(const std::vector<Item>& rows,
                                                        const std::vector<ScreenWindow>& windows,
                                                        const Lookups& lookups) {
    std::vector<PictureRequest> requests;
    for (const Item& row : rows) {
        if (const auto* window = row.as<BrowserWindow>()) {
            requests.push_back(requestFor(*window, row.id(), lookups));
        } else if (const auto* app = row.as<AppWindow>()) {
            requests.push_back({.key = row.id(),
                                .windowID = app->windowID,
                                .pid = app->pid,
                                .bundleID = app->bundleID,
                                .frame = app->frame,
                                .title = app->title});
        }
    }
    std::vector<PictureCandidate> candidates;
    candidates.reserve(windows.size());
    for (const ScreenWindow& window : windows) {
        auto bundleID = window.bundleID;
        if (!bundleID && lookups.bundleOf) bundleID = lookups.bundleOf(window.pid);
        candidates.push_back(
            {.windowID = window.id, .pid = window.pid, .bundleID = bundleID, .frame = window.frame, .title = window.title});
    }
    return ScreenPictureSource::assign(requests, candidates);
}

// A repeated id would make one window two stops, so each id is kept once, at its first place.
std::vector<std::string> WindowChain::merged(const std::vector<std::string>& old, const std::vector<std::string>& ids) {
    std::unordered_set<std::string_view> inNew(ids.begin(), ids.end());
    std::vector<std::string> remaining;
    std::unordered_set<std::string_view> kept;
    for (const auto& id : old) {
        if (inNew.contains(id) && kept.insert(id).second) remaining.push_back(id);
    }
    std::vector<std::string> fresh;
    std::unordered_set<std::string_view> taken = kept;
    for (const auto& id : ids) {
        if (taken.insert(id).second) fresh.push_back(id);
    }
    if (fresh.empty()) return remaining;

    // After the best-ranked window the order already holds; new windows land next to the one they
    // most likely came from, the newest nearest to it.
    auto insertAt = remaining.end();
    for (const auto& id : ids) {
        if (!kept.contains(id)) continue;
        insertAt = std::next(std::find(remaining.begin(), remaining.end(), id));
        break;
    }
    remaining.insert(insertAt, fresh.rbegin(), fresh.rend());
    return remaining;
}

// Rows sort by window number; rows with equal numbers (the unnumbered ones above all, since browser
// windows often come without one) keep their places in the ranking, except that each browser's own
// windows are put in the order of that browser's window ids within the places they already take. Sorting
// equal numbers by window id only between windows of one browser, and by place otherwise, would be no
// order at all: X5 before Y by place, Y before X1 by place, X1 before X5 by id.
std::vector<std::string> WindowChain::seeded(const std::vector<Item>& rows,
                                             const std::map<std::string, std::uint32_t>& ids) {
    auto numberOf = [&](const Item& row) {
        auto found = ids.find(row.id());
        return found == ids.end() ? kNoNumber : found->second;
    };
    std::vector<std::size_t> sorted(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) sorted[i] = i;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](std::size_t a, std::size_t b) { return numberOf(rows[a]) < numberOf(rows[b]); });

    for (std::size_t start = 0; start < sorted.size();) {
        std::size_t end = start + 1;
        while (end < sorted.size() && numberOf(rows[sorted[end]]) == numberOf(rows[sorted[start]])) ++end;
        // Within one number: each browser's slots, refilled with its windows by window id.
        std::vector<bool> done(end - start, false);
        for (std::size_t slot = start; slot < end; ++slot) {
            const auto* first = rows[sorted[slot]].as<BrowserWindow>();
            if (!first || done[slot - start]) continue;
            std::vector<std::size_t> slots;
            for (std::size_t other = slot; other < end; ++other) {
                const auto* window = rows[sorted[other]].as<BrowserWindow>();
                if (window && window->browser == first->browser) slots.push_back(other);
            }
            std::vector<std::size_t> members;
            for (std::size_t other : slots) members.push_back(sorted[other]);
            std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
                return rows[a].as<BrowserWindow>()->windowID < rows[b].as<BrowserWindow>()->windowID;
            });
            for (std::size_t k = 0; k < slots.size(); ++k) {
                sorted[slots[k]] = members[k];
                done[slots[k] - start] = true;
            }
        }
        start = end;
    }

    std::vector<std::string> order;
    order.reserve(rows.size());
    for (std::size_t index : sorted) order.push_back(rows[index].id());
    return order;
}

std::optional<std::size_t> WindowChain::displayOf(const Rect& frame, const std::vector<Rect>& displays) {
    if (displays.empty()) return std::nullopt;
    // The window server counts y down from the primary display's top edge.
    Point centre{frame.midX(), displays.front().maxY() - frame.midY()};
    for (std::size_t i = 0; i < displays.size(); ++i) {
        if (displays[i].contains(centre)) return i;
    }
    return std::nullopt;
}

void WindowChain::scope() {
    const std::vector<Item> windowRows = rows();
    const std::vector<ScreenWindow> shown = onScreen();
    const auto numbers = match(windowRows, shown, lookups);

    if (!orderField.peek().empty()) {
        orderField.set(merged(orderField.peek(), idsOf(windowRows)));
    } else {
        // A window off screen now still takes its place in the order; the on-screen pairing wins.
        auto seedNumbers = numbers;
        for (const auto& [id, number] : match(windowRows, readAll(), lookups)) seedNumbers.emplace(id, number);
        orderField.set(seeded(windowRows, seedNumbers));
    }

    std::unordered_map<std::string, const Item*> rowByID;
    for (const Item& row : windowRows) rowByID.emplace(row.id(), &row);
    std::unordered_map<std::uint32_t, const ScreenWindow*> shownByNumber;
    for (const ScreenWindow& window : shown) shownByNumber.emplace(window.id, &window);
    std::unordered_map<std::string, const ScreenWindow*> windowOfRow;
    std::unordered_set<std::uint32_t> rowNumbers;
    for (const auto& [id, number] : numbers) {
        auto found = shownByNumber.find(number);
        if (found == shownByNumber.end()) continue;
        windowOfRow.emplace(id, found->second);
        rowNumbers.insert(number);
    }

    const ScreenWindow* front = nullptr;
    if (auto pid = frontPID()) {
        for (const ScreenWindow& window : shown) {
            if (window.pid == *pid && rowNumbers.contains(window.id)) {
                front = &window;
                break;
            }
        }
    }
    if (!front) {
        for (const ScreenWindow& window : shown) {
            if (rowNumbers.contains(window.id)) {
                front = &window;
                break;
            }
        }
    }

    const std::vector<Rect> frames = displays();
    displayIndex = front ? displayOf(front->frame, frames) : std::nullopt;

    std::vector<Stop> stops;
    std::optional<std::size_t> current;
    for (const auto& id : orderField.peek()) {
        auto row = rowByID.find(id);
        auto window = windowOfRow.find(id);
        if (row == rowByID.end() || window == windowOfRow.end()) continue;
        if (const auto* app = row->second->as<AppWindow>(); app && (app->isMinimized || app->isHidden)) continue;
        if (displayOf(window->second->frame, frames) != displayIndex) continue;
        if (front && !current && window->second->id == front->id) current = stops.size();
        stops.push_back({*row->second});
    }
    stopsField.set(std::move(stops));
    currentField.set(current);
}

}  // namespace norvale
