/*
 * Gives the saved-window tests their sample tabs, windows and entries, and a gtest base class.
 * SetUp makes a new directory and works out the store's path inside it without creating the file.
 * Each store from makeStore uses that one path, so a second store shows what the first one wrote.
 * TearDown deletes the directory with all it holds.
 */
#pragma once

// A saved-window store over a file in a fresh temporary home, on virtual time, and the smallest open
// windows to save.

#include "Foundation/Files.h"
#include "Model/SavedWindowStore.h"
#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace norvale::testing {

inline BrowserKind chromeKind() {
    return {.bundleID = "com.google.Chrome", .name = "Chrome", .family = BrowserKind::Family::chromium};
}

// The tab id is windowID * 100 + index, so tab 2 of window 9 is "902". Ids stay distinct across
// windows for indexes from 0 to 99.
inline BrowserTab openTab(std::int64_t windowID, std::int64_t index, std::string title, std::string url,
                          bool active = false, BrowserKind kind = chromeKind()) {
    return {.browser = std::move(kind),
            .windowID = windowID,
            .tabID = std::to_string(windowID * 100 + index),
            .index = index,
            .title = std::move(title),
            .url = std::move(url),
            .isActiveInWindow = active};
}

// Takes the first window the tabs group into. Pass at least one tab, and tabs of one windowID, as
// front() on an empty list is undefined.
inline BrowserWindow openWindow(std::vector<BrowserTab> tabs) {
    auto windows = BrowserWindow::windows(tabs);
    return windows.front();
}

inline SavedWindow savedNamed(std::string name, double savedAt = 1'767'225'600) {
    SavedWindow saved;
    saved.name = std::move(name);
    saved.browser = "com.google.Chrome";
    saved.tabs = {{"Mail", "https://mail.example.com/"}};
    saved.savedAt = savedAt;
    return saved;
}

class SavedWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "norvale-saved-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern holds the real path only after this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home = pattern;
        file = files::joined(home, "Library/Application Support/Norvale/saved-windows.json");
    }
    void TearDown() override { std::filesystem::remove_all(home); }

    std::unique_ptr<SavedWindowStore> makeStore() const { return std::make_unique<SavedWindowStore>(file); }

    void putFile(std::string_view text) const {
        // An ofstream creates a file but not its folders.
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // A missing file reads as an empty string.
    std::string fileText() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> names(const SavedWindowStore& store) const {
        std::vector<std::string> result;
        for (const auto& entry : store.entries()) result.push_back(entry.name);
        return result;
    }

    TestLoop loop;
    std::string home;
    std::string file;
};

}  // namespace norvale::testing
