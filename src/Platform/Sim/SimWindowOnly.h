#pragma once

// A browser with no scripting at all: the program sees it only through the window server and the
// accessibility tree, one window per page it shows, each titled "<page> — <browser>". Scripts sent to it
// fail as they do for any app without a dictionary, and the dictionary tool finds nothing in its bundle,
// so detection classes it by its windows alone.

#include "Platform/Sim/SimBrowser.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvale::sim {

class SimWindowOnly : public SimBrowser {
public:
    static SimBrowser::Identity defaultIdentity();

    explicit SimWindowOnly(SimDesktop& desktop, SimScripting& scripting, SimBrowser::Identity identity = defaultIdentity());

    // {"windows": [{"title": "...", "frame": [...]} or {"page": "...", ...}]} and the common keys of
    // `BrowserScene`: "title" is taken as it stands, "page" is titled as the browser titles a page.
    static std::unique_ptr<SimWindowOnly> fromScene(SimDesktop& desktop, SimScripting& scripting, const nlohmann::json& object);

    // "<page> — <browser>"; the browser's title name when it has one, else its name.
    std::string titleFor(const std::string& page) const;

    // A window titled exactly `title`; answers its number on the desktop.
    std::uint32_t addWindow(const std::string& title, std::optional<Rect> frame = {});
    // A window showing `page`.
    std::uint32_t openPage(const std::string& page, std::optional<Rect> frame = {});
    void setTitle(std::uint32_t window, const std::string& title);
    void closeWindow(std::uint32_t window);

    // Front to back.
    std::vector<SimDesktop::Window> windows();

    void urlOpened(const std::string& url) override;
};

}  // namespace norvale::sim
