/*
 * Reads a browser's settings from scene JSON leniently: a member that is missing or of the wrong
 * type gives a fallback instead of an error. The small readers for text, flags and lists carry
 * that rule, and identity and behaviour are built on the text reader. Nothing is kept between
 * calls; the one lasting effect is on the browser handed in to receive its behaviours.
 */
#include "Platform/Sim/BrowserScene.h"

#include "Platform/Sim/KnownBrowser.h"

namespace norvale::sim {

std::string BrowserScene::text(const nlohmann::json& object, const char* key, std::string fallback) {
    if (!object.is_object()) return fallback;
    auto found = object.find(key);
    // The type is checked first because get throws on a value that is not a string.
    if (found == object.end() || !found->is_string()) return fallback;
    return found->get<std::string>();
}

bool BrowserScene::flag(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return false;
    auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

nlohmann::json BrowserScene::list(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nlohmann::json::array();
    auto found = object.find(key);
    if (found == object.end() || !found->is_array()) return nlohmann::json::array();
    return *found;
}

SimBrowser::Identity BrowserScene::identity(const nlohmann::json& object, SimBrowser::Identity defaults) {
    SimBrowser::Identity identity = defaults;
    identity.bundleIdentifier = text(object, "bundleIdentifier", defaults.bundleIdentifier);
    // A browser the simulation knows is named, and titles its windows, as that browser does.
    if (auto known = KnownBrowser::find(identity.bundleIdentifier); known && identity.bundleIdentifier != defaults.bundleIdentifier) {
        // The default path belongs to the default browser, so it is dropped once another known
        // browser is named. An empty default title name means titles carry no browser name, and
        // that stays so.
        identity.name = known->name;
        identity.titleName = defaults.titleName.empty() ? std::string() : known->titleName;
        identity.bundlePath.clear();
    }
    if (auto name = text(object, "name"); !name.empty() && name != identity.name) {
        identity.name = name;
        if (!identity.titleName.empty()) identity.titleName = name;
        identity.bundlePath.clear();
    }
    // Read last so that explicit values win over the ones derived above. An empty string counts as
    // given and clears the value.
    identity.titleName = text(object, "titleName", identity.titleName);
    identity.bundlePath = text(object, "bundlePath", identity.bundlePath);
    return identity;
}

void BrowserScene::applyBehaviour(SimBrowser& browser, const nlohmann::json& object) {
    if (!object.is_object()) return;
    // Only members present with the right type are applied; otherwise the browser keeps its
    // current setting, and an unlisted automation word likewise changes nothing.
    if (auto delay = object.find("delay"); delay != object.end() && delay->is_number()) browser.setDelay(delay->get<double>());
    if (auto hangs = object.find("hangs"); hangs != object.end() && hangs->is_boolean()) browser.setHangs(hangs->get<bool>());
    if (auto quits = object.find("quitsMidCall"); quits != object.end() && quits->is_boolean())
        browser.setQuitsMidCall(quits->get<bool>());
    const auto automation = text(object, "automation");
    if (automation == "denied") browser.setAutomation(ae::notPermitted);
    if (automation == "notAsked") browser.setAutomation(ae::wouldRequireUserConsent);
    if (automation == "allowed") browser.setAutomation(ae::noError);
}

Rect BrowserScene::frame(const nlohmann::json& window, std::size_t index) {
    if (window.is_object()) {
        auto found = window.find("frame");
        if (found != window.end() && found->is_array() && found->size() == 4) {
            // A single entry that is not a number sends the whole frame to the cascade below.
            bool numbers = true;
            for (const auto& value : *found) numbers = numbers && value.is_number();
            if (numbers)
                return Rect{{(*found)[0].get<double>(), (*found)[1].get<double>()},
                            {(*found)[2].get<double>(), (*found)[3].get<double>()}};
        }
    }
    // New windows of a browser open a little down and to the right of the last one.
    const double offset = 22.0 * static_cast<double>(index % 10);
    // Index 3 gives an offset of 66 and the origin (146, 126); index 10 starts again at (80, 60).
    return Rect{{80 + offset, 60 + offset}, {1200, 800}};
}

std::string BrowserScene::pageTitle(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    auto host = url.substr(scheme + 3);
    // The path goes first, so that an @ or a colon inside it is not taken for user details or a
    // port.
    host = host.substr(0, host.find_first_of("/?#"));
    if (const auto at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
    // User details are already gone, so a colon left here starts a port. A host in square brackets
    // has colons of its own and is kept whole, port included.
    if (const auto colon = host.rfind(':'); colon != std::string_view::npos && host.find(']') == std::string_view::npos)
        host = host.substr(0, colon);
    if (host.starts_with("www.")) host.remove_prefix(4);
    return host.empty() ? std::string(url) : std::string(host);
}

}  // namespace norvale::sim
