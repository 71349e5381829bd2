// The saved-windows file: one JSON array, the most recently added window first, written whole after every
// change and read back to make sure it holds what was written.

#include "Model/SavedWindowStore.h"

#include "Foundation/Dates.h"
#include "Foundation/Files.h"
#include "Foundation/Json.h"
#include "Foundation/KeptCopies.h"
#include "Runtime/Log.h"

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <ranges>
#include <string_view>

namespace norvale {

namespace {

std::string_view asText(const files::Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::optional<std::vector<SavedWindow>> readList(const std::string& path) {
    auto bytes = files::readBytes(path);
    if (!bytes) return std::nullopt;
    return SavedWindowStore::decode(asText(*bytes));
}

Json encodeFrame(const Rect& frame) {
    return Json::array({Json::array({frame.origin.x, frame.origin.y}), Json::array({frame.size.width, frame.size.height})});
}

std::optional<std::array<double, 2>> decodePair(const Json& value) {
    if (!value.is_array() || value.size() != 2) return std::nullopt;
    auto first = json::number(value[0]);
    auto second = json::number(value[1]);
    if (!first || !second) return std::nullopt;
    return std::array{*first, *second};
}

// False when the member is there but is not two pairs of numbers; `frame` stays absent for a missing one.
bool decodeFrame(const Json& object, std::optional<Rect>& frame) {
    const Json* value = json::member(object, "frame");
    if (!value) return true;
    if (!value->is_array() || value->size() != 2) return false;
    auto origin = decodePair((*value)[0]);
    auto size = decodePair((*value)[1]);
    if (!origin || !size) return false;
    frame = Rect{{(*origin)[0], (*origin)[1]}, {(*size)[0], (*size)[1]}};
    return true;
}

// A missing or null optional member leaves the field absent; a value of the wrong kind fails the document.
template <typename T, typename Read>
bool decodeOptional(const Json& object, std::string_view key, std::optional<T>& field, Read read) {
    const Json* value = json::member(object, key);
    if (!value) return true;
    field = read(*value);
    return field.has_value();
}

std::optional<SavedTab> decodeTab(const Json& value) {
    const Json* title = json::member(value, "title");
    const Json* url = json::member(value, "url");
    if (!title || !url) return std::nullopt;
    auto titleText = json::string(*title);
    auto urlText = json::string(*url);
    if (!titleText || !urlText) return std::nullopt;
    return SavedTab{std::move(*titleText), std::move(*urlText)};
}

std::optional<SavedWindow> decodeWindow(const Json& value) {
    const Json* id = json::member(value, "id");
    const Json* name = json::member(value, "name");
    const Json* browser = json::member(value, "browser");
    const Json* tabs = json::member(value, "tabs");
    const Json* activeIndex = json::member(value, "activeIndex");
    const Json* savedAt = json::member(value, "savedAt");
    if (!id || !name || !browser || !tabs || !activeIndex || !savedAt) return std::nullopt;

    auto idText = json::string(*id);
    auto uuid = idText ? Uuid::parse(*idText) : std::nullopt;
    auto nameText = json::string(*name);
    auto browserText = json::string(*browser);
    auto index = json::int64(*activeIndex);
    auto savedAtText = json::string(*savedAt);
    auto time = savedAtText ? dates::parseIso8601(*savedAtText) : std::nullopt;
    if (!uuid || !nameText || !browserText || !index || !time || !tabs->is_array()) return std::nullopt;

    SavedWindow window{.id = *uuid,
                       .name = std::move(*nameText),
                       .browser = std::move(*browserText),
                       .activeIndex = *index,
                       .savedAt = *time};
    window.tabs.reserve(tabs->size());
    for (const auto& tabValue : *tabs) {
        auto tab = decodeTab(tabValue);
        if (!tab) return std::nullopt;
        window.tabs.push_back(std::move(*tab));
    }
    if (!decodeOptional(value, "profileDirectory", window.profileDirectory, json::string) ||
        !decodeOptional(value, "profileName", window.profileName, json::string) ||
        !decodeOptional(value, "linkedWindow", window.linkedWindow, json::string) ||
        !decodeOptional(value, "linkedPID", window.linkedPID, json::int32) || !decodeFrame(value, window.frame)) {
        return std::nullopt;
    }
    return window;
}

bool sameIds(std::span<const SavedWindow> left, std::span<const SavedWindow> right) {
    return std::ranges::equal(left, right, {}, &SavedWindow::id, &SavedWindow::id);
}

SavedWindowStore::Failure failure(std::string description) { return {std::move(description)}; }

const Logger& logger() {
    static const Logger log(kBundleIdentifier, "SavedWindows");
    return log;
}

}  // namespace

SavedWindowStore::SavedWindowStore(std::string file) : path(std::move(file)) {
    entriesField.set(readList(path).value_or(std::vector<SavedWindow>{}));
}

std::expected<std::string, SavedWindowStore::Failure> SavedWindowStore::encode(std::span<const SavedWindow> windows) {
    Json list = Json::array();
    for (const auto& window : windows) {
        // nlohmann's objects keep their members sorted by key, which is the order the file is written in.
        Json object = Json::object();
        object["activeIndex"] = window.activeIndex;
        object["browser"] = window.browser;
        if (window.frame) object["frame"] = encodeFrame(*window.frame);
        object["id"] = window.id.text();
        if (window.linkedPID) object["linkedPID"] = *window.linkedPID;
        if (window.linkedWindow) object["linkedWindow"] = *window.linkedWindow;
        object["name"] = window.name;
        if (window.profileDirectory) object["profileDirectory"] = *window.profileDirectory;
        if (window.profileName) object["profileName"] = *window.profileName;
        object["savedAt"] = dates::iso8601(window.savedAt);
        Json tabs = Json::array();
        for (const auto& tab : window.tabs) tabs.push_back(Json{{"title", tab.title}, {"url", tab.url}});
        object["tabs"] = std::move(tabs);
        list.push_back(std::move(object));
    }
    auto text = json::pretty(list);
    if (!text) return std::unexpected(failure(text.error().description));
    return std::move(*text);
}

std::optional<std::vector<SavedWindow>> SavedWindowStore::decode(std::string_view document) {
    auto parsed = json::parse(document);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<SavedWindow> windows;
    windows.reserve(parsed->size());
    for (const auto& value : *parsed) {
        auto window = decodeWindow(value);
        if (!window) return std::nullopt;
        windows.push_back(std::move(*window));
    }
    return windows;
}

std::expected<void, SavedWindowStore::Failure> SavedWindowStore::write() {
    if (auto slash = path.rfind('/'); slash != std::string::npos && slash > 0) {
        if (auto made = files::createFolders(path.substr(0, slash)); !made) {
            return std::unexpected(failure(made.error().description));
        }
    }
    const auto& list = entriesField.peek();
    auto document = encode(list);
    if (!document) return std::unexpected(document.error());

    // A file that is there but can't be read may hold windows this store never saw: it is not replaced.
    auto previous = files::readBytes(path);
    if (!previous && previous.error().code != ENOENT) {
        return std::unexpected(failure(fmt::format("the saved windows file can't be read: {}", previous.error().description)));
    }
    // A document that no longer decodes is kept first: one malformed member, from a hand edit or another
    // version, must not cost the user every saved window.
    if (previous && !previous->empty() && !decode(asText(*previous))) {
        auto kept = KeptCopies::keepFile(path, *previous, MainLoop::current().now());
        if (!kept) return std::unexpected(failure(kept.error().description));
        logger().error("Kept the unreadable saved windows file as {}", kept->name);
        for (const auto& dropped : kept->dropped) logger().error("Removed {}, the oldest kept copy", dropped);
    }
    if (auto written = files::writeAtomically(path, *document); !written) {
        return std::unexpected(failure(written.error().description));
    }

    auto readBack = readList(path).value_or(std::vector<SavedWindow>{});
    if (sameIds(readBack, list)) return {};
    // The file must go on holding what the store holds after the caller rolls back: the document that was
    // there before, or no file when there was none.
    if (previous) {
        (void)files::writeAtomically(path, *previous);
    } else if (previous.error().code == ENOENT) {
        std::remove(path.c_str());
    }
    return std::unexpected(failure("the saved windows file didn't read back as written"));
}

}  // namespace norvale
