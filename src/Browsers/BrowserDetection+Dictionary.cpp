// Reading a scripting definition, and the family it gives a browser.

#include "Browsers/BrowserDetection.h"

#include "Foundation/Text.h"

#include <pugixml.hpp>

#include <map>

namespace norvale {

namespace {

// The nodes a query selects; a query that fails contributes nothing.
pugi::xpath_node_set select(const pugi::xml_document& document, const char* query) {
    try {
        return document.select_nodes(query);
    } catch (const pugi::xpath_exception&) {
        return {};
    }
}

std::string lowered(const char* text) {
    return text::lowercased(text);
}

void readClass(const pugi::xml_node& node, BrowserDetection::Dictionary& dictionary) {
    std::string className;
    if (auto name = node.attribute("name")) {
        className = lowered(name.value());
    } else if (auto extends = node.attribute("extends")) {
        className = lowered(extends.value());
    }

    std::map<std::string, std::string> properties;  // lower-cased name to access
    std::set<std::string> elementTypes;
    for (const auto& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view childName = child.name();
        if (childName == "property") {
            auto access = child.attribute("access");
            properties[lowered(child.attribute("name").value())] = access ? access.value() : "rw";
        } else if (childName == "element") {
            if (auto type = child.attribute("type")) elementTypes.insert(lowered(type.value()));
        }
    }
    auto has = [&](const char* key) { return properties.contains(key); };

    // Flags only ever turn on: several classes and extensions of one name add up.
    if (className == "tab") {
        dictionary.tabHasURL |= has("url");
        dictionary.tabHasTitle |= has("title");
        dictionary.tabHasName |= has("name");
        dictionary.tabHasID |= has("id");
    } else if (className == "window") {
        dictionary.windowHasActiveTabIndex |= has("active tab index");
        dictionary.windowHasCurrentTab |= has("current tab");
        if (auto currentTab = properties.find("current tab"); currentTab != properties.end())
            dictionary.currentTabWritable |= currentTab->second == "rw";
        dictionary.windowHasBounds |= has("bounds");
        dictionary.windowHasProfile |= has("profile");
        dictionary.windowHasSpace |= has("space");
        dictionary.hasSpaces |= elementTypes.contains("space");
    } else if (className == "space") {
        dictionary.hasSpaces = true;
    }
}

}  // namespace

std::optional<BrowserDetection::Dictionary> BrowserDetection::parse(std::string_view sdef) {
    pugi::xml_document document;
    // pugixml never fetches external entities or included documents.
    if (!document.load_buffer(sdef.data(), sdef.size(), pugi::parse_default)) return std::nullopt;

    Dictionary dictionary;
    bool sawClass = false;
    for (const char* query : {"//class", "//class-extension"}) {
        for (const auto& selected : select(document, query)) {
            auto node = selected.node();
            if (node.type() != pugi::node_element) continue;
            sawClass = true;
            readClass(node, dictionary);
        }
    }
    for (const auto& selected : select(document, "//command")) {
        auto node = selected.node();
        if (node.type() != pugi::node_element) continue;
        if (auto name = node.attribute("name")) dictionary.commands.insert(lowered(name.value()));
    }
    if (!sawClass) return std::nullopt;
    return dictionary;
}

BrowserKind::Family BrowserDetection::familyFor(const std::optional<Dictionary>& dictionary,
                                                const std::optional<BrowserKind>& current) {
    using Family = BrowserKind::Family;
    // A dictionary that could not be read says nothing about the browser: a built-in browser keeps the
    // family of its catalogue row instead of being read through its windows for the rest of the run.
    if (!dictionary) return current ? current->family : Family::windows;

    bool scriptableTabs = dictionary->tabHasURL && (dictionary->tabHasTitle || dictionary->tabHasName);
    if (!scriptableTabs) return current && current->family == Family::firefox ? Family::firefox : Family::windows;
    if (dictionary->hasSpaces) return dictionary->windowHasActiveTabIndex ? Family::chromium : Family::arc;
    if (dictionary->windowHasActiveTabIndex) return Family::chromium;
    if (dictionary->windowHasCurrentTab || !dictionary->tabHasTitle) return Family::webkit;
    return Family::chromium;
}

}  // namespace norvale
