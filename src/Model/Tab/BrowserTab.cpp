/*
 * Builds the keys that tell tabs apart or recognise them later, trims addresses to a host or a
 * plain page, and hashes a tab from its fields.
 */
#include "Model/Tab/BrowserTab.h"

#include "Foundation/Url.h"
#include "Model/Tab/Hashing.h"

namespace norvale {

std::string BrowserTab::id() const {
    // The index is part of the id, so a tab that moves within its window gets a new one.
    return browser.bundleID + "|" + std::to_string(windowID) + "|" + tabID + "|" + std::to_string(index);
}

std::string BrowserTab::recentKey() const {
    if (browser.family == BrowserKind::Family::chromium) return browser.bundleID + "|" + tabID;
    // Tabs with the same URL in one window share this key, and it changes when the tab navigates;
    // the Chromium key leaves out both window and URL.
    return browser.bundleID + "|" + std::to_string(windowID) + "|" + url;
}

std::string BrowserTab::hostOf(const std::string& url) {
    auto parsed = Url::parse(url);
    if (!parsed) return url;
    auto hostText = parsed->host();
    if (!hostText) return url;
    if (hostText->starts_with("www.")) return hostText->substr(4);
    return *hostText;
}

std::string BrowserTab::normalize(std::string_view address) {
    auto parsed = Url::parse(address);
    if (!parsed) return std::string(address);
    auto result = parsed->removingQueryAndFragment().text();
    if (result.empty()) result = address;
    if (result.ends_with('/')) result.pop_back();
    return result;
}

}  // namespace norvale

std::size_t std::hash<norvale::BrowserTab>::operator()(const norvale::BrowserTab& tab) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, tab.browser);
    norvale::detail::hashInto(seed, tab.windowID);
    norvale::detail::hashInto(seed, tab.tabID);
    norvale::detail::hashInto(seed, tab.index);
    norvale::detail::hashInto(seed, tab.title);
    norvale::detail::hashInto(seed, tab.url);
    norvale::detail::hashInto(seed, tab.isActiveInWindow);
    norvale::detail::hashInto(seed, tab.windowOrder);
    norvale::detail::hashInto(seed, tab.isPrivate);
    norvale::detail::hashInto(seed, tab.profile);
    norvale::detail::hashInto(seed, tab.googleAccount);
    norvale::detail::hashInto(seed, tab.windowName);
    return seed;
}
