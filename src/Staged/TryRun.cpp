#include "Staged/TryRun.h"

#include "Browsers/ArcSource.h"
#include "Browsers/BrowserDetection.h"
#include "Browsers/ChromiumSource.h"
#include "Browsers/FirefoxSource.h"
#include "Browsers/WebKitSource.h"
#include "Browsers/WindowsSource.h"
#include "Platform/Application.h"
#include "Platform/Platform.h"
#include "Runtime/Localized.h"

#include <fmt/format.h>

#include <cstdio>

namespace norvale {

namespace {
void say(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::unique_ptr<BrowserSource> makeSource(const BrowserKind& kind) {
    switch (kind.family) {
        case BrowserKind::Family::chromium: return std::make_unique<ChromiumSource>(kind);
        case BrowserKind::Family::arc: return std::make_unique<ArcSource>(kind);
        case BrowserKind::Family::webkit: return std::make_unique<WebKitSource>(kind);
        case BrowserKind::Family::firefox: return std::make_unique<FirefoxSource>(kind);
        case BrowserKind::Family::windows: break;
    }
    return std::make_unique<WindowsSource>(kind);
}
}  // namespace

BrowserSource& TryRun::source(const BrowserKind& kind) {
    auto& kept = sources[kind.bundleID];
    if (!kept || kept->kind().family != kind.family) kept = makeSource(kind);
    return *kept;
}

Task<void> TryRun::start() {
    busy = true;
    say("Norvale is running against a simulated Mac.");
    co_await readBrowsers();
    busy = false;
    spawn(work());
}

Task<void> TryRun::readBrowsers() {
    co_await BrowserDetection::shared().refresh();
    listed.clear();
    auto kinds = BrowserDetection::shared().runningKinds();
    if (kinds.empty()) say("No browser is running.");
    for (const auto& kind : kinds) {
        auto& reader = source(kind);
        auto tabs = co_await reader.tabs();
        if (!tabs) {
            say(fmt::format("{}: {}", kind.name, tabs.error().description()));
            continue;
        }
        say(fmt::format("{} ({})", kind.name, trPlural("{} tab", "{} tabs", static_cast<long long>(tabs->size()),
                                                         "Number of tabs a browser has open")));
        std::optional<std::int64_t> window;
        for (auto& tab : *tabs) {
            if (window != tab.windowID) {
                window = tab.windowID;
                std::string profile = tab.profile ? fmt::format(", {}", tab.profile->name) : std::string();
                say(fmt::format("  window {}{}{}", tab.windowOrder, profile, tab.isPrivate ? ", private" : ""));
            }
            listed.push_back(tab);
            say(fmt::format("  {:>3}. {}{}  {}", listed.size(), tab.isActiveInWindow ? "* " : "  ", tab.title, tab.url));
        }
    }
    say("Type a number and Return to switch to that tab, r to read the browsers again, q to quit.");
}

Task<void> TryRun::switchTo(std::size_t number) {
    if (number == 0 || number > listed.size()) {
        say(fmt::format("There is no tab {}.", number));
        co_return;
    }
    BrowserTab tab = listed[number - 1];
    say(fmt::format("Switching to \"{}\" in {}", tab.title, tab.browser.name));
    auto done = co_await source(tab.browser).activate(tab);
    if (!done) say(fmt::format("{} couldn't switch: {}", tab.browser.name, done.error().description()));
}

void TryRun::typed(const std::string& line) {
    pending.push_back(line);
    spawn(work());
}

void TryRun::inputEnded() {
    ended = true;
    spawn(work());
}

Task<void> TryRun::work() {
    if (busy) co_return;
    busy = true;
    while (!pending.empty() && !quitting) {
        std::string line = std::move(pending.front());
        pending.pop_front();
        co_await handle(std::move(line));
    }
    busy = false;
    if (ended) quit();
}

Task<void> TryRun::handle(std::string line) {
    if (line == "q") {
        quit();
    } else if (line == "r") {
        co_await readBrowsers();
    } else if (!line.empty()) {
        std::size_t number = 0;
        for (char c : line) {
            if (c < '0' || c > '9' || number > 100000) {
                say("Type a tab's number, r or q.");
                co_return;
            }
            number = number * 10 + static_cast<std::size_t>(c - '0');
        }
        co_await switchTo(number);
    }
}

void TryRun::quit() {
    if (quitting) return;
    quitting = true;
    platform::application().terminate();
}

}  // namespace norvale
