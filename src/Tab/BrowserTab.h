#pragma once

#include "Tab/BrowserKind.h"
#include "Tab/GoogleAccount.h"
#include "Tab/Profile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace norvale {

// One tab of one browser window, as a browser source read it.
struct BrowserTab {
    BrowserKind browser;
    std::int64_t windowID = 0;
    std::string tabID;
    std::int64_t index = 0;  // position in its window, from 1
    std::string title;
    std::string url;         // as the browser reports it
    bool isActiveInWindow = false;
    std::int64_t windowOrder = 0;  // the window's position in the browser's own window list
    bool isPrivate = false;
    std::optional<Profile> profile;
    std::optional<GoogleAccount> googleAccount;  // filled in by the tab store after a read
    std::optional<std::string> windowName;

    // "<bundle id>|<window id>|<tab id>|<index>": the tab's identity in lists and selections.
    std::string id() const;
    // Names the tab across reads for recency. Chromium browsers keep their tab identifiers between reads,
    // so their key ignores window and address; every other family's key is window plus address, so a
    // tab that navigates becomes a new key.
    std::string recentKey() const;
    // The URL's host without one leading "www."; the whole address when it has no host.
    std::string host() const { return hostOf(url); }
    // The same rule for any address: pins and saved tabs show their hosts by it too.
    static std::string hostOf(const std::string& url);
    // The same host read straight from the text, without parsing it, for the addresses most tabs have:
    // plain ASCII, a scheme with "://", a host of letters, digits, dots and hyphens, perhaps a port, and
    // nothing after it that a URL can't hold. Absent for anything else, which only the parse may judge.
    static std::optional<std::string_view> plainHost(std::string_view url);

    // The address without query, fragment and one trailing "/", for comparing pinned and live addresses.
    static std::string normalize(std::string_view address);

    bool operator==(const BrowserTab&) const = default;
};

}  // namespace norvale

template <>
struct std::hash<norvale::BrowserTab> {
    std::size_t operator()(const norvale::BrowserTab& tab) const noexcept;
};
