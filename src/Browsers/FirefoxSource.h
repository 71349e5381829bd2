#pragma once

// The browser source of the Firefox family. The browser has no scripting interface, so the source reads
// what it writes to disk: the profile list "profiles.ini" in its data folder and, in each profile folder,
// the crash-recovery session "sessionstore-backups/recovery.jsonlz4" (an LZ4 block in a small container
// holding the session as JSON). While the program is trusted for Accessibility it pairs each session
// window with the browser's window on screen by the page title in the title bar; that pairing is what
// switching, raising and closing go through. Pages and windows open by starting the browser with
// command-line arguments through "/usr/bin/open".

#include "Browsers/BrowserSource.h"
#include "Foundation/Files.h"
#include "Foundation/LargeBuffer.h"
#include "System/AXWindow.h"

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class FirefoxSource : public BrowserSource, public FolderBacked {
public:
    struct FirefoxProfile {
        std::string name;    // "Name" in "profiles.ini"
        std::string folder;  // the profile folder's path
        bool operator==(const FirefoxProfile&) const = default;
    };

    struct SessionTab {
        std::string title;  // empty when the session holds none
        std::string url;
        bool operator==(const SessionTab&) const = default;
    };

    struct SessionWindow {
        std::vector<SessionTab> tabs;  // the tabs that are not hidden, in session order
        std::int64_t selected = 1;     // position in `tabs` of the selected tab, from 1; 1 when unknown
        bool isPrivate = false;
        bool operator==(const SessionWindow&) const = default;
    };

    // Why a session file could not be read; the description is the text the user reads.
    struct ReadFailure {
        std::string description;
        bool operator==(const ReadFailure&) const = default;
    };

    using Bytes = std::vector<std::uint8_t>;

    // The decoded session: allocated once at its final size and written by the decoder alone, never
    // zero-filled first.
    using Decoded = LargeBuffer;

    explicit FirefoxSource(BrowserKind kind);

    // BrowserSource
    const BrowserKind& kind() const override { return browser; }
    // Read afresh each time, so granting Accessibility changes it without rebuilding the source.
    Capabilities capabilities() const override;
    std::vector<Profile> profiles() override;
    Task<Result<std::vector<BrowserTab>>> tabs() override;
    // The front tab is not read for this family.
    Task<Result<std::optional<BrowserTab>>> frontTab() override;
    Task<Result<void>> activate(BrowserTab tab) override;
    // Never fails: a window that can't be found leaves the browser activated only.
    Task<Result<void>> raise(std::int64_t windowID, ScriptRunner::Context context) override;
    Task<Result<void>> close(BrowserTab tab) override;
    // A new tab with the address, or a new window when it is empty.
    Task<Result<void>> open(std::string address, std::optional<Profile> profile) override;
    Task<Result<void>> closeWindow(std::int64_t windowID) override;
    // The new window's id is never known here; the active index, frame and name are not used.
    Task<Result<std::optional<std::int64_t>>> openWindow(std::vector<std::string> addresses, std::optional<Profile> profile,
                                                         std::int64_t activeIndex, std::optional<Rect> frame,
                                                         std::optional<std::string> name) override;
    std::optional<Rect> lastFrame(std::int64_t windowID) const override;

    // FolderBacked
    FolderBacked* folderBacked() override { return this; }
    std::optional<std::string> dataRoot() const override;
    bool canReadProfiles() override;
    void forgetLocalState() override;

    // Decisions, kept apart from the files, the tree and the launches so they can be checked on their own.

    // 0xF while trusted for Accessibility, 0x9 (listing and opening only) when not.
    static Capabilities capabilities(bool trusted);

    // The profile sections of "profiles.ini", in file order, each with its name and folder (inside
    // `root` unless "IsRelative" is exactly "0").
    static std::vector<FirefoxProfile> parseProfiles(std::string_view text, const std::string& root);
    // The session JSON inside the mozLz4 container.
    // Both are plain functions of the bytes given, for the listing and for whoever checks them with
    // arbitrary input.
    static std::expected<Decoded, ReadFailure> decodeMozLz4(std::span<const std::uint8_t> data);
    static std::expected<std::vector<SessionWindow>, ReadFailure> parseSession(std::span<const std::uint8_t> json);
    // The two at once, as the listing reads a session file: the JSON is read as the block is decoded, so the
    // whole text is never held; it fails as `decodeMozLz4` then `parseSession` fail, with their texts.
    static std::expected<std::vector<SessionWindow>, ReadFailure> readSessionFile(std::span<const std::uint8_t> data);
    // The same of the file at `path`, taken from the file a part at a time as the block decodes, so the file
    // is never held whole either. What only the whole file settles (a failure of any kind, a file that
    // changes while it is read) is settled by reading it whole, so the answers are those of the bytes'.
    using SessionContent = std::expected<std::vector<SessionWindow>, ReadFailure>;
    static std::expected<SessionContent, FileFailure> readSessionFile(const std::string& path);
    // The page's title in a window title: without the private-browsing marker and the separator and
    // browser name that end it.
    static std::string pageTitle(std::string_view windowTitle, const BrowserKind& browser);

    // The tabs of one profile's session, with the window ids and window orders of the listing; `windowCounter`
    // counts every session window read so far, windows without tabs included.
    static std::vector<BrowserTab> sessionTabs(const BrowserKind& browser, const std::vector<SessionWindow>& windows,
                                               std::size_t profilePosition, const Profile& profile,
                                               std::int64_t& windowCounter);

    // Which session windows the windows on screen show, decided from the page titles in their title bars.
    struct Pairing {
        std::map<std::int64_t, AXWindow> windows;   // each window id's window on screen
        std::map<std::int64_t, std::string> titles; // the page title each paired window shows
        // Ids whose pairing is in doubt: the page title is that of tabs in more than one session window,
        // or more than one window on screen led to the id. Nothing is closed through these.
        std::set<std::int64_t> doubtful;
        bool operator==(const Pairing&) const = default;
    };
    // Pairs the windows on screen (front to back) with the listed tabs, and marks as active the tabs whose
    // title a paired window shows, giving them that window's position on screen as their window order.
    static Pairing pair(std::vector<BrowserTab>& tabs, const std::vector<AXWindow>& onScreen, const BrowserKind& browser);

    // The arguments of "/usr/bin/open" that start the browser: "-na", the app, "--args", "-P" and the
    // profile's name when it has one, then `arguments`. A name that begins with "-" would be read as one
    // of the browser's own switches ("-headless", "--remote-debugging-port=9222"), so such a profile goes
    // by its folder instead, "-profile" and the folder's absolute path, found in `listed` by the profile's
    // directory; when no such folder is known the launch is refused.
    static ScriptRunner::Result<std::vector<std::string>> launchArguments(const std::string& applicationPath,
                                                                          const std::vector<std::string>& arguments,
                                                                          const std::optional<Profile>& profile,
                                                                          const std::vector<FirefoxProfile>& listed = {});
    // What `open` and `openWindow` pass to the browser. An address reaches the command line only when it
    // is a complete address with a scheme, so no address is ever read as one of the browser's switches.
    static ScriptRunner::Result<std::vector<std::string>> openArguments(const std::string& address,
                                                                        std::string_view browserName);
    static ScriptRunner::Result<std::vector<std::string>> openWindowArguments(const std::vector<std::string>& addresses,
                                                                              std::string_view browserName);

private:
    struct Container {
        std::span<const std::uint8_t> block;
        std::uint32_t size = 0;  // announced
    };
    static std::expected<Container, ReadFailure> container(std::span<const std::uint8_t> data);
    // The size a container's 12-byte header announces for a block of `blockSize` bytes, when it is one to
    // decode.
    static std::expected<std::uint32_t, ReadFailure> announcedSize(std::span<const std::uint8_t> header, std::size_t blockSize);
    // The windows of the session file at `path`, when reading it a part at a time settles them.
    static std::optional<std::vector<SessionWindow>> streamedSession(const std::string& path);
    static ReadFailure undecoded(std::size_t produced, std::uint32_t size);
    // A profile folder's own name, the part after its last "/": the profile's directory.
    static std::string directoryOf(std::string_view folder);

    // A session file's windows, or why its content could not be read, as of its modification date: a
    // damaged file is not decoded again until it changes.
    struct CachedSession {
        double modified = 0;
        std::expected<std::vector<SessionWindow>, ReadFailure> windows;
    };

    // The cached profile list, read again when it is 30 s old or after `forgetLocalState`.
    std::vector<FirefoxProfile> readProfiles();
    // The profile's session; none when it has no session file, which is no failure. Decoded off the main
    // loop, and only when the file's modification date changed since the last read.
    Task<Result<std::optional<std::vector<SessionWindow>>>> session(FirefoxProfile profile);

    // The window on screen of a session window: the one paired at the last listing, else the first on
    // screen showing the page last known to be in front in it. For switching and raising.
    std::optional<AXWindow> window(std::int64_t windowID);
    // The same for closing, which takes a window only when no other session window could be meant.
    std::optional<AXWindow> windowToClose(std::int64_t windowID);
    std::vector<AXWindow> windowsOnScreen() const;
    Result<void> launch(const std::vector<std::string>& arguments, const std::optional<Profile>& profile);
    bool readsTor() const;

    BrowserKind browser;
    std::map<std::string, CachedSession> sessions;  // keyed by the session file's path
    std::vector<FirefoxProfile> profileList;
    std::map<std::int64_t, AXWindow> axWindows;
    std::set<std::int64_t> doubtfulWindows;
    // Each tab title of the last listing with the session windows that hold it, in reading order.
    std::map<std::string, std::set<std::int64_t>> titleWindows;
    std::map<std::int64_t, Rect> lastFrames;
    std::map<std::int64_t, std::string> activeTitles;
    std::optional<std::string> profilesError;
    std::optional<double> profilesRead;
};

}  // namespace norvale
