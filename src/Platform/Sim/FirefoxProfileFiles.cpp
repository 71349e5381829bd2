/*
 * Turns descriptions of profiles and open windows into the profile lists and the compressed
 * recovery session of a Firefox-family browser, and puts them on disk. The text and JSON builders
 * touch no file: writeProfiles calls the two ini builders itself, while writeSession takes ready
 * JSON, such as sessionJson returns, and passes it through mozLz4. Both hand their bytes to
 * replaceFile, which makes missing folders and swaps the finished file in. No state is kept
 * between calls, so equal arguments give equal texts.
 */
#include "Platform/Sim/FirefoxProfileFiles.h"

#include <fmt/format.h>
#include <lz4.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace norvale::sim {

namespace {

// 64-bit FNV-1a, wrapping modulo 2^64. The loop reads unsigned char so that bytes above 127, as in
// UTF-8 names, are not sign-extended into the upper bits. Folder names and install sections both
// derive from this value, so changing it renames them all.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// The temporary file lies in the target's own folder because a rename replaces a file in one step
// only within one file system. When writing or renaming fails, the temporary file is removed and
// the old target stays as it was.
std::expected<void, std::string> replaceFile(const std::filesystem::path& target, const void* data, std::size_t size) {
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) return std::unexpected(error.message());
    const auto temporary = target.parent_path() / (target.filename().string() + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return std::unexpected(std::string(std::strerror(errno)));
    const auto* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    // write may take fewer bytes than offered, so each round goes on from what has been written; a
    // call interrupted by a signal is simply repeated.
    while (written < size) {
        const auto count = ::write(fd, bytes + written, size - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            // Taken before close and unlink, since either may change errno.
            const std::string message = std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return std::unexpected(message);
        }
        written += static_cast<std::size_t>(count);
    }
    ::close(fd);
    std::filesystem::rename(temporary, target, error);
    if (error) {
        ::unlink(temporary.c_str());
        return std::unexpected(error.message());
    }
    return {};
}

// The first profile marked as default wins; with none marked, the first in the list stands in.
// Both ini files get their install default from here and so agree.
std::string defaultPath(const std::vector<FirefoxProfileFiles::Profile>& profiles) {
    for (const auto& profile : profiles)
        if (profile.isDefault) return profile.path;
    return profiles.empty() ? std::string() : profiles.front().path;
}

// The id fills both halves of the UUID, so different ids give different UUIDs: id 1 becomes
// {00000001-0000-4000-8000-000000001eef}, as 7919 is 1eef in hexadecimal. In the format string,
// doubled braces stand for the literal ones.
nlohmann::json entryJson(const FirefoxProfileFiles::Entry& entry, int id) {
    return {
        {"url", entry.url},
        {"title", entry.title},
        {"charset", "UTF-8"},
        {"ID", id},
        {"docshellUUID", fmt::format("{{{:08x}-0000-4000-8000-{:012x}}}", id, static_cast<unsigned>(id) * 7919u)},
        {"originalURI", entry.url},
        {"resultPrincipalURI", nullptr},
        {"hasUserInteraction", false},
        {"triggeringPrincipal_base64", R"({"3":{}})"},
        {"docIdentifier", id},
        {"persist", true},
    };
}

}  // namespace

// Takes eight base-36 digits of the name's hash, lowest first. The remainder stays below 36, so it
// never reaches the terminating zero of the alphabet. The result is the bare folder name, without
// the "Profiles/" that Profile::path carries.
std::string FirefoxProfileFiles::profileFolderName(const std::string& name) {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t hash = fnv1a(name);
    std::string salt;
    for (int i = 0; i < 8; ++i) {
        salt += alphabet[hash % 36];
        hash /= 36;
    }
    return salt + "." + name;
}

std::string FirefoxProfileFiles::installHash(const std::string& applicationPath) {
    return fmt::format("{:016X}", fnv1a(applicationPath));
}

std::string FirefoxProfileFiles::profilesIni(const std::vector<Profile>& profiles, const std::string& installHash) {
    std::string text;
    if (!profiles.empty()) text += fmt::format("[Install{}]\nDefault={}\nLocked=1\n\n", installHash, defaultPath(profiles));
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        text += fmt::format("[Profile{}]\nName={}\nIsRelative=1\nPath={}\n", i, profiles[i].name, profiles[i].path);
        // Every profile marked as default gets this line, but the install section names only one
        // path. With none marked, no profile has the line and the install section still names the
        // first.
        if (profiles[i].isDefault) text += "Default=1\n";
        text += "\n";
    }
    text += "[General]\nStartWithLastProfile=1\nVersion=2\n\n";
    return text;
}

std::string FirefoxProfileFiles::installsIni(const std::vector<Profile>& profiles, const std::string& installHash) {
    if (profiles.empty()) return {};
    return fmt::format("[{}]\nDefault={}\nLocked=1\n\n", installHash, defaultPath(profiles));
}

nlohmann::json FirefoxProfileFiles::sessionJson(const std::vector<Window>& windows, double startTime, double now) {
    auto windowList = nlohmann::json::array();
    // Counts on across all tabs and windows, so no two entries of a session share an id. Skipped
    // private windows use up no numbers.
    int entryID = 0;
    int selectedWindow = 0;
    int frontZ = 0;
    for (const auto& window : windows) {
        if (window.isPrivate) continue;
        auto tabs = nlohmann::json::array();
        for (const auto& tab : window.tabs) {
            auto entries = nlohmann::json::array();
            for (const auto& entry : tab.entries) entries.push_back(entryJson(entry, ++entryID));
            nlohmann::json tabJson = {
                {"entries", std::move(entries)},
                {"lastAccessed", static_cast<std::int64_t>(tab.lastAccessed)},
                {"hidden", tab.hidden},
                {"searchMode", nullptr},
                {"userContextId", 0},
                {"attributes", nlohmann::json::object()},
                {"index", tab.index},
                {"requestedIndex", 0},
                {"userTypedValue", ""},
                {"userTypedClear", 0},
            };
            tabs.push_back(std::move(tabJson));
        }
        std::string title;
        // A negative selection turns into a huge number here and fails the range check below,
        // leaving the title empty.
        const auto selected = static_cast<std::size_t>(window.selected);
        if (selected >= 1 && selected <= window.tabs.size()) {
            const auto& shown = window.tabs[selected - 1];
            const int count = static_cast<int>(shown.entries.size());
            // An index outside the history is pulled to its nearest end for the title: with three
            // entries, 5 means the third and 0 the first. The tab's "index" is still written as
            // given.
            if (count > 0) title = shown.entries[static_cast<std::size_t>(std::clamp(shown.index, 1, count) - 1)].title;
        }
        windowList.push_back({
            {"tabs", std::move(tabs)},
            {"selected", window.selected},
            {"_closedTabs", nlohmann::json::array()},
            {"_lastClosedTabGroupCount", -1},
            {"busy", false},
            {"width", static_cast<std::int64_t>(std::lround(window.frame.size.width))},
            {"height", static_cast<std::int64_t>(std::lround(window.frame.size.height))},
            {"screenX", static_cast<std::int64_t>(std::lround(window.frame.origin.x))},
            {"screenY", static_cast<std::int64_t>(std::lround(window.frame.origin.y))},
            {"sizemode", "normal"},
            {"sizemodeBeforeMinimized", "normal"},
            {"zIndex", window.zIndex},
            {"title", title},
            {"isPopup", false},
        });
        // The first window kept is taken whatever its zIndex, even 0 or below; later ones must be
        // strictly nearer the front, so a tie keeps the earlier.
        if (selectedWindow == 0 || window.zIndex > frontZ) {
            // Read after the push, so the size is this window's 1-based position among those
            // written. Given a private window and then two with zIndex 1 and 3, the result is 2;
            // it stays 0 when no window is kept.
            selectedWindow = static_cast<int>(windowList.size());
            frontZ = window.zIndex;
        }
    }
    // The JSON library makes an object of a braced list only when each element is a pair starting
    // with a string, so "version" becomes the array ["sessionrestore",1] while "session" becomes
    // an object.
    return {
        {"version", {"sessionrestore", 1}},
        {"windows", std::move(windowList)},
        {"selectedWindow", selectedWindow},
        {"_closedWindows", nlohmann::json::array()},
        {"session", {{"lastUpdate", static_cast<std::int64_t>(now)}, {"startTime", static_cast<std::int64_t>(startTime)}, {"recentCrashes", 0}}},
        {"global", nlohmann::json::object()},
        {"cookies", nlohmann::json::array()},
    };
}

std::vector<std::uint8_t> FirefoxProfileFiles::mozLz4(const std::string& data) {
    static constexpr char magic[8] = {'m', 'o', 'z', 'L', 'z', '4', '0', '\0'};
    const int bound = LZ4_compressBound(static_cast<int>(data.size()));
    // Twelve bytes of header, then room for the largest size LZ4 may need; the unused tail is cut
    // off once the real size is known.
    std::vector<std::uint8_t> file(12 + static_cast<std::size_t>(bound));
    std::memcpy(file.data(), magic, 8);
    const auto size = static_cast<std::uint32_t>(data.size());
    // Shifting gives little-endian order whatever the machine's own: 300 bytes are stored as 2c 01
    // 00 00.
    for (int i = 0; i < 4; ++i) file[8 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    const int compressed = LZ4_compress_default(data.data(), reinterpret_cast<char*>(file.data() + 12),
                                                static_cast<int>(data.size()), bound);
    file.resize(12 + static_cast<std::size_t>(std::max(compressed, 0)));
    return file;
}

std::expected<void, std::string> FirefoxProfileFiles::writeProfiles(const std::filesystem::path& dataFolder,
                                                                    const std::vector<Profile>& profiles,
                                                                    const std::string& installHash) {
    // The folders come first, so that profiles.ini never lists a profile whose folder could not be
    // made. A failure stops the rest but does not undo what is already in place.
    for (const auto& profile : profiles) {
        std::error_code error;
        std::filesystem::create_directories(dataFolder / profile.path, error);
        if (error) return std::unexpected(error.message());
    }
    const auto profilesText = profilesIni(profiles, installHash);
    if (auto written = replaceFile(dataFolder / "profiles.ini", profilesText.data(), profilesText.size()); !written)
        return written;
    const auto installsText = installsIni(profiles, installHash);
    return replaceFile(dataFolder / "installs.ini", installsText.data(), installsText.size());
}

std::expected<void, std::string> FirefoxProfileFiles::writeSession(const std::filesystem::path& profileFolder,
                                                                   const nlohmann::json& session) {
    const auto folder = profileFolder / "sessionstore-backups";
    // Encoded before the disk is touched. dump throws on text that is not valid UTF-8, and then
    // the files on disk stay unchanged.
    const auto file = mozLz4(session.dump());
    std::error_code error;
    // The backup is a copy, not a rename, so recovery.jsonlz4 stays readable until replaceFile
    // swaps in the new one. The error is not looked at: a failed backup does not hold back the new
    // session.
    if (std::filesystem::exists(folder / "recovery.jsonlz4", error))
        std::filesystem::copy_file(folder / "recovery.jsonlz4", folder / "recovery.baklz4",
                                   std::filesystem::copy_options::overwrite_existing, error);
    return replaceFile(folder / "recovery.jsonlz4", file.data(), file.size());
}

}  // namespace norvale::sim
