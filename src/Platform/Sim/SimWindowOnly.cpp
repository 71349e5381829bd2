/*
 * Models a browser that exists only as titled windows on the simulated desktop. A page or an
 * opened URL is turned into a title, and that title goes through `addWindow` to the base class's
 * `show`, which puts the window up and gives its number. No window list is kept here: `windows`
 * looks the numbers up on the desktop at each call.
 */
#include "Platform/Sim/SimWindowOnly.h"

#include "Platform/Sim/BrowserScene.h"

#include <fmt/format.h>

namespace norvale::sim {

SimBrowser::Identity SimWindowOnly::defaultIdentity() {
    return {"net.pathway.Pathway", "Pathway", "Pathway", "/Applications/Pathway.app"};
}

SimWindowOnly::SimWindowOnly(SimDesktop& desktop, SimScripting& scripting, SimBrowser::Identity identity)
    : SimBrowser(desktop, scripting, std::move(identity)) {}

std::unique_ptr<SimWindowOnly> SimWindowOnly::fromScene(SimDesktop& desktop, SimScripting& scripting,
                                                        const nlohmann::json& object) {
    auto browser = std::make_unique<SimWindowOnly>(desktop, scripting, BrowserScene::identity(object, defaultIdentity()));
    BrowserScene::applyBehaviour(*browser, object);
    std::size_t index = 0;
    for (const auto& window : BrowserScene::list(object, "windows")) {
        const auto frame = BrowserScene::frame(window, index++);
        // "page" wins when an entry has both keys, and an entry that is not an object still opens
        // a window through the title branch.
        if (window.is_object() && window.contains("page")) browser->openPage(BrowserScene::text(window, "page"), frame);
        else browser->addWindow(BrowserScene::text(window, "title"), frame);
    }
    return browser;
}

// An empty page gives the browser's name alone, without the dash.
std::string SimWindowOnly::titleFor(const std::string& page) const {
    const auto& name = identity().titleName.empty() ? identity().name : identity().titleName;
    return page.empty() ? name : page + " \u2014 " + name;
}

std::uint32_t SimWindowOnly::addWindow(const std::string& title, std::optional<Rect> frame) {
    // Without a frame, the number of windows already open serves as the position for a default
    // one, so with two open the new window gets position 2.
    const auto number = show(frame.value_or(BrowserScene::frame(nullptr, windowsFrontToBack().size())), title, std::nullopt);
    note(fmt::format("Opened window {} “{}” in {}", number, title, identity().name));
    return number;
}

std::uint32_t SimWindowOnly::openPage(const std::string& page, std::optional<Rect> frame) {
    return addWindow(titleFor(page), frame);
}

void SimWindowOnly::setTitle(std::uint32_t window, const std::string& title) {
    // A number that is not on the desktop is ignored; otherwise `show` is given the existing
    // number, so the window is retitled and no second one opens.
    if (isOnDesktop(window)) show(window, title, std::nullopt);
}

void SimWindowOnly::closeWindow(std::uint32_t window) {
    if (isOnDesktop(window)) hide(window);
}

std::vector<SimDesktop::Window> SimWindowOnly::windows() {
    std::vector<SimDesktop::Window> result;
    for (auto number : windowsFrontToBack())
        if (auto window = desktop().window(number)) result.push_back(*window);
    return result;
}

void SimWindowOnly::urlOpened(const std::string& url) { openPage(BrowserScene::pageTitle(url)); }

}  // namespace norvale::sim
