#pragma once

// Larger desktops made from the built-in scene, for timing the running program: the browsers, apps and
// settings of `scenes/default.json`, with each browser's windows repeated until the browsers hold the
// number of tabs asked for. Copies keep their browser, profile and window frame; their tabs' titles and
// addresses carry the copy's number, so every tab reads as a tab of its own.
//
// Two variants stress what grows with the tabs besides the tabs themselves:
// - `gmailAccounts`: every tenth tab of a Chromium-family browser is a Gmail inbox signed in with an
//   address of its own, so the accounts (and "Open in Next Account"'s candidates) grow with the tabs;
// - `hugeTitles`: that many tabs (of the first browser) have titles of 1 MB, as a page can set.

#include "Platform/Sim/SimScene.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

namespace norvale::bench {

struct SceneShape {
    int tabs = 1000;
    bool gmailAccounts = false;
    int hugeTitles = 0;
};

// A title of about `bytes` bytes: words a search can find, with an accented letter and an emoji with a
// skin tone now and then, so the text has characters of several code points.
inline std::string hugeTitle(int serial, std::size_t bytes) {
    static constexpr const char* kWords[] = {"alpha", "render", "Straße", "window", "review", "👍🏽", "cache"};
    std::string title = fmt::format("Huge page {} ", serial);
    for (std::size_t word = 0; title.size() < bytes; ++word) {
        title += kWords[word % std::size(kWords)];
        title += ' ';
    }
    return title;
}

inline nlohmann::json scaledScene(const SceneShape& shape) {
    nlohmann::json scene = nlohmann::json::parse(sim::SimScene::defaultSceneText());
    nlohmann::json& browsers = scene["browsers"];
    int total = 0;
    for (const auto& browser : browsers)
        for (const auto& window : browser["windows"]) total += int(window.value("tabs", nlohmann::json::array()).size());

    // The original windows, repeated round after round until enough tabs stand.
    std::vector<nlohmann::json> originals;
    for (const auto& browser : browsers) originals.push_back(browser["windows"]);
    for (int round = 1; total < shape.tabs; ++round) {
        for (std::size_t b = 0; b < browsers.size() && total < shape.tabs; ++b) {
            for (nlohmann::json window : originals[b]) {
                if (total >= shape.tabs) break;
                auto& tabs = window["tabs"];
                if (!tabs.is_array() || tabs.empty()) continue;
                while (int(tabs.size()) > shape.tabs - total) tabs.erase(tabs.size() - 1);
                for (auto& tab : tabs) {
                    tab["title"] = fmt::format("{} {}", tab.value("title", std::string()), round);
                    std::string url = tab.value("url", std::string());
                    tab["url"] = url + (url.find('?') == std::string::npos ? "?copy=" : "&copy=") + std::to_string(round);
                }
                if (window.contains("name")) window["name"] = fmt::format("{} {}", window["name"].get<std::string>(), round);
                total += int(tabs.size());
                browsers[b]["windows"].push_back(std::move(window));
            }
        }
    }

    int serial = 0;
    int huge = 0;
    for (auto& browser : browsers) {
        const bool chromium = browser.value("family", std::string()) == "chromium";
        for (auto& window : browser["windows"]) {
            if (!window.contains("tabs")) continue;
            for (auto& tab : window["tabs"]) {
                ++serial;
                if (huge < shape.hugeTitles) {
                    tab["title"] = hugeTitle(huge, 1u << 20);
                    ++huge;
                } else if (shape.gmailAccounts && chromium && serial % 10 == 0) {
                    tab["title"] = fmt::format("Inbox (3) - person{}@gmail.com - Gmail", serial);
                    tab["url"] = "https://mail.google.com/mail/u/0/#inbox";
                }
            }
        }
    }
    return scene;
}

}  // namespace norvale::bench
