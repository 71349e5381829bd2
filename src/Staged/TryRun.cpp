#include "Staged/TryRun.h"

#include "Model/AppWindowStore.h"
#include "Model/TabStore.h"
#include "Platform/Application.h"
#include "Platform/Platform.h"
#include "Runtime/Localized.h"
#include "Support/DiagnosticReport.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

namespace norvale {

namespace {
void say(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

Task<void> TryRun::start() {
    busy = true;
    say("Norvale is running against a simulated Mac.");
    co_await readBrowsers();
    busy = false;
    spawn(work());
}

Task<void> TryRun::readBrowsers() {
    TabStore& store = TabStore::shared();
    co_await store.refresh();
    listed = store.tabs();
    if (listed.empty() && store.problems().empty()) say("No browser is running.");
    for (const auto& [name, line] : store.problems()) say(line);
    std::optional<std::string> browser;
    std::optional<std::int64_t> window;
    for (std::size_t number = 1; number <= listed.size(); ++number) {
        const BrowserTab& tab = listed[number - 1];
        if (browser != tab.browser.bundleID) {
            browser = tab.browser.bundleID;
            window.reset();
            auto count = std::count_if(listed.begin(), listed.end(),
                                       [&](const BrowserTab& other) { return other.browser.bundleID == *browser; });
            say(fmt::format("{} ({})", tab.browser.name,
                            trPlural("{} tab", "{} tabs", static_cast<long long>(count), "Number of tabs a browser has open")));
        }
        if (window != tab.windowID) {
            window = tab.windowID;
            std::string profile = tab.profile ? fmt::format(", {}", tab.profile->name) : std::string();
            say(fmt::format("  window {}{}{}", tab.windowOrder, profile, tab.isPrivate ? ", private" : ""));
        }
        say(fmt::format("  {:>3}. {}{}  {}", number, tab.isActiveInWindow ? "* " : "  ", tab.title, tab.url));
    }
    listAppWindows();
    say("Type a number and Return to switch to that tab, r to read the browsers again, report for the diagnostic "
        "report, q to quit.");
}

void TryRun::listAppWindows() {
    const auto& windows = AppWindowStore::shared().windows();
    if (windows.empty()) return;
    say("Other apps' windows:");
    for (const auto& window : windows) {
        std::string line = fmt::format("  {}: {}", window.appName, window.title);
        for (const auto& word : window.state()) line += fmt::format(" · {}", word);
        say(line);
    }
}

Task<void> TryRun::switchTo(std::size_t number) {
    if (number == 0 || number > listed.size()) {
        say(fmt::format("There is no tab {}.", number));
        co_return;
    }
    BrowserTab tab = listed[number - 1];
    say(fmt::format("Switching to \"{}\" in {}", tab.title, tab.browser.name));
    // Through the store, so the tab is noted as used and a browser that fails is read again; what the
    // simulated browser did is echoed from its journal.
    auto switching = TabStore::shared().activate(std::move(tab));
    co_await std::move(switching);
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
        co_await AppWindowStore::shared().refresh();
        co_await readBrowsers();
    } else if (line == "report") {
        auto report = co_await DiagnosticReport::text(DiagnosticReport::Sources::shared());
        say(report);
    } else if (!line.empty()) {
        std::size_t number = 0;
        for (char c : line) {
            if (c < '0' || c > '9' || number > 100000) {
                say("Type a tab's number, r, report or q.");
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
