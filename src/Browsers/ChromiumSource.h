#pragma once

// The browser source of the Chromium family. Tabs are listed and driven with raw Apple events over the
// browser's object model; raising a window above other apps' windows goes through the accessibility
// tree; opening goes through "/usr/bin/open" and, for a window of several tabs, one AppleScript.
//
// The events carry no profile, so the source reads the browser's "Local State" file for its profiles and
// the names that may stand for each profile in a window title, pairs the listed windows with the
// accessibility windows, and works out each window's profile and the name the user gave it from the
// title. What it works out is remembered for the next listing.

#include "Browsers/BrowserSource.h"
#include "Browsers/ScriptRunner.h"
#include "System/AXWindow.h"
#include "System/WindowTitles.h"

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace norvale {

class ChromiumSource : public BrowserSource, public FolderBacked {
public:
    // What the source reads of "Local State".
    struct LocalState {
        // A name that may stand for a profile in a window title.
        struct TitleName {
            std::string name;
            std::string directory;
            std::size_t characters = 0;
            std::size_t place = 0;  // its place in `titleNames`, directory after directory

            bool operator==(const TitleName&) const = default;
        };

        std::vector<Profile> profiles;  // in the file browser's order of their directories
        // Each profile directory, in the order of `profiles`, with the names that may stand for it in a
        // window title: its display name, then the account's given name and full name when present.
        std::vector<std::pair<std::string, std::vector<std::string>>> titleNames;
        std::vector<std::string> lastActive;  // the profile directories listed as last active
        // Title names by their composed form, each list in table order.
        using TitleIndex = std::unordered_map<std::string, std::vector<TitleName>>;

        // The title names, built once per reading by `indexTitleNames`, so that a window title is matched
        // without walking every profile's names.
        TitleIndex titleIndex;
        std::size_t longestTitleName = 0;  // in bytes

        void indexTitleNames();
        bool operator==(const LocalState&) const = default;
    };
    // One reading of "Local State": the state, or the sentence kept as the reading's error.
    using LocalStateReading = std::expected<LocalState, std::string>;

    explicit ChromiumSource(BrowserKind kind);

    // BrowserSource
    const BrowserKind& kind() const override { return browser; }
    Capabilities capabilities() const override { return capabilities(browser.bundleID); }
    // Local State's profiles; without any, those read from window titles, ordered by name.
    std::vector<Profile> profiles() override;
    // Seven events whatever the number of windows and tabs.
    Task<Result<std::vector<BrowserTab>>> tabs() override;
    // Six events.
    Task<Result<std::optional<BrowserTab>>> frontTab() override;
    // Four events, three when the tab is no longer in its window; then the window is raised.
    Task<Result<void>> activate(BrowserTab tab) override;
    // Three events; then the window is raised.
    Task<Result<void>> raise(std::int64_t windowID, ScriptRunner::Context context) override;
    Task<Result<void>> close(BrowserTab tab) override;
    // A tab in the profile, or a new window when the address is empty.
    Task<Result<void>> open(std::string address, std::optional<Profile> profile) override;
    Task<Result<void>> closeWindow(std::int64_t windowID) override;
    Task<Result<std::optional<std::int64_t>>> openWindow(std::vector<std::string> addresses, std::optional<Profile> profile,
                                                         std::int64_t activeIndex, std::optional<Rect> frame,
                                                         std::optional<std::string> name) override;
    std::optional<Rect> lastFrame(std::int64_t windowID) const override;

    // FolderBacked
    FolderBacked* folderBacked() override { return this; }
    std::optional<std::string> dataRoot() const override;
    bool canReadProfiles() override;
    void forgetLocalState() override;

    // The profile's default search template from its "Preferences" file, read at most once a minute.
    std::optional<std::string> searchTemplate(const std::optional<Profile>& profile);

    // Decisions, kept apart from the events and files so they can be checked on their own.

    // 0x1F for Google Chrome, which can name windows; 0xF for every other browser of the family.
    static Capabilities capabilities(std::string_view bundleID);

    // The default search template of a profile, read from its "Preferences" file: the text at
    // "default_search_provider_data" / "template_url_data" / "url", and only when it holds "{searchTerms}".
    // Anything else (a file that can't be read, isn't JSON, lacks a member or has one of another type, a
    // template without the terms) gives none. Keeps nothing.
    static std::optional<std::string> templateInPreferences(const std::string& preferencesPath);
    // The same, from the text of a "Preferences" file.
    static std::optional<std::string> templateInPreferencesText(std::string_view text);

    // Reads the text of a "Local State" file; the failure is the sentence kept as the reading's error.
    static LocalStateReading parseLocalState(std::string_view text, const std::string& bundleID);
    // Reads and parses the "Local State" file of the data folder. Touches nothing of a source, so it runs
    // on any thread: a big file takes seconds to parse.
    static LocalStateReading loadLocalState(const std::optional<std::string>& root, const BrowserKind& browser);

    // The name the user gave a window, read from its title (the active tab's title or the window's name,
    // " - " and the browser's title name, optionally " - " and a profile name). None when what is left
    // is empty or overlaps a tab's title, since it is then the page's title, not a name.
    static std::optional<std::string> windowName(std::string_view title, const BrowserKind& browser,
                                                 const std::vector<std::string>& tabTitles,
                                                 const std::vector<std::string>& profileNames);
    // The same with the profile names indexed, the names of each index after those of the one before.
    static std::optional<std::string> windowNameAmong(std::string_view title, const BrowserKind& browser,
                                                      const std::vector<std::string>& tabTitles,
                                                      std::initializer_list<const LocalState::TitleIndex*> profileNames);
    // The names indexed in their order, with no directory.
    static LocalState::TitleIndex indexNames(const std::vector<std::string>& names);
    // The profile directory whose title name the title ends with (" - Work", " (Work)") or holds between
    // separators (" - Work - "); the longest matching name wins.
    static std::optional<std::string> profileDirectory(std::string_view title, const LocalState& state);
    // The profile name after " - <title name> - " in the title, for a browser whose Local State can't be
    // read.
    static std::optional<std::string> profileName(std::string_view title, const BrowserKind& browser);
    // The directory a window without a known profile takes: the only profile, else, when no window's
    // profile was read from its title, the only last-active directory.
    static std::optional<std::string> fallbackDirectory(const LocalState& state, bool anyWindowResolved);

    // The "/usr/bin/open" arguments for `open` and for `openWindow`'s first tab. An address reaches the
    // browser's command line only when it is a complete address with a scheme, after a "--" that ends
    // the browser's switches, so no address is ever read as a switch.
    static ScriptRunner::Result<std::vector<std::string>> openArguments(const std::string& applicationPath,
                                                                        const std::string& address,
                                                                        const std::optional<Profile>& profile,
                                                                        std::string_view browserName);
    static ScriptRunner::Result<std::vector<std::string>> openWindowArguments(const std::string& applicationPath,
                                                                              const std::string& firstAddress,
                                                                              const std::optional<Profile>& profile,
                                                                              std::string_view browserName);
    // The script that fills, selects, places and names the new window.
    static std::string openWindowScript(const BrowserKind& browser, std::int64_t windowID,
                                        const std::vector<std::string>& addresses, std::int64_t activeIndex,
                                        const std::optional<Rect>& frame, const std::optional<std::string>& name);

private:
    struct ListingReplies;

    // The state to use now: read again when the last reading (good or not) is 30 s old or more. The
    // listing and the front tab read it off the main loop; the profile list and the folder check, which
    // answer at once, read it in place.
    std::shared_ptr<const LocalState> readLocalState();
    Task<std::shared_ptr<const LocalState>> readLocalStateOffLoop();
    // Keeps a reading and gives the state to use now: the new one, or the empty state when the reading
    // failed (the state kept before stays in use for later uses).
    std::shared_ptr<const LocalState> keepLocalState(LocalStateReading reading);
    // The windows as the replies list them, for pairing with the accessibility windows.
    static std::vector<WindowTitles::ListedWindow> listedWindows(const ListingReplies& replies);
    // Everything the listing works out after its last reply and the pairing, in one stretch with no
    // suspension, so a reader between two events sees the remembered maps either before or after the
    // listing.
    std::vector<BrowserTab> settleListing(const ListingReplies& replies, const LocalState& state,
                                          const std::vector<WindowTitles::ListedWindow>& listed,
                                          const std::map<std::int64_t, AXWindow>& paired);
    std::optional<Profile> profileFor(const std::string& directory, const LocalState& state) const;
    Task<ScriptRunner::Result<std::vector<std::int64_t>>> windowIDs(int pid);

    BrowserKind browser;
    ScriptRunner runner;

    std::map<std::int64_t, std::string> windowProfiles;  // a directory, or "name:" + a name read from a title
    std::map<std::string, Profile> titledProfiles;        // keyed "name:" + name
    std::map<std::int64_t, Rect> lastFrames;
    std::map<std::int64_t, std::string> windowNames;

    std::shared_ptr<const LocalState> localState = std::make_shared<const LocalState>();
    std::optional<std::string> localStateError;
    std::optional<double> localStateRead;

    struct SearchTemplate {
        std::optional<std::string> address;
        double readAt = 0;
    };
    std::map<std::string, SearchTemplate> searchTemplates;
};

}  // namespace norvale
