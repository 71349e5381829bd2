// The stored form of the pin list: one compact JSON array of pin objects in slot order, as a data value
// under "pins". An absent field is left out; readers take keys in any order and ignore unknown ones.
// One pin that can't be read makes the whole list unreadable, as the platform's decoder would.

#include "Model/PinStore.h"

#include "System/KeptValues.h"

namespace norvale {
namespace {

// A member that must be there and have the type the reader asks for.
template <typename Read>
auto required(const Json& object, std::string_view key, Read read) -> decltype(read(object)) {
    const Json* value = json::member(object, key);
    // A missing key and a value that `read` turns down both come back empty, so a caller needs one
    // test for either failure.
    if (!value) return std::nullopt;
    return read(*value);
}

// A member that may be missing, but not of another type: the outer optional is the failure.
template <typename Read>
auto maybe(const Json& object, std::string_view key, Read read) -> std::optional<decltype(read(object))> {
    const Json* value = json::member(object, key);
    // This returns a filled outer optional around an empty inner one. For a window without
    // `frontURL`, `!frontURL` in `readWindow` is then false and `*frontURL` is empty, so the
    // window is accepted with no front URL.
    if (!value) return decltype(read(object)){};
    auto result = read(*value);
    // A value that is there but can't be read has to empty the outer optional. Returning `result`
    // itself would wrap it, and the caller would take the bad value for a missing one.
    if (!result) return std::nullopt;
    return result;
}

std::optional<std::vector<std::string>> strings(const Json& value) {
    if (!value.is_array()) return std::nullopt;
    std::vector<std::string> result;
    for (const auto& element : value) {
        auto text = json::string(element);
        if (!text) return std::nullopt;
        result.push_back(std::move(*text));
    }
    return result;
}

std::optional<PinnedWindow::Frame> readFrame(const Json& value) {
    auto x = required(value, "x", json::number);
    auto y = required(value, "y", json::number);
    auto width = required(value, "width", json::number);
    auto height = required(value, "height", json::number);
    if (!x || !y || !width || !height) return std::nullopt;
    return PinnedWindow::Frame{.x = *x, .y = *y, .width = *width, .height = *height};
}

std::optional<PinnedWindow> readWindow(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    // `key`, `pid` and `missing` are read for their types alone, as the result gets fixed values
    // for them. A stored window that lacks `pid` or `missing` is still rejected.
    auto key = maybe(value, "key", json::string);
    auto pid = required(value, "pid", json::int32);
    auto windowID = maybe(value, "windowID", json::uint32);
    auto browserWindowID = maybe(value, "browserWindowID", json::int64);
    auto appName = required(value, "appName", json::string);
    auto isBrowserWindow = required(value, "isBrowserWindow", json::boolean);
    auto urls = required(value, "urls", strings);
    auto frontURL = maybe(value, "frontURL", json::string);
    auto storedFrame = maybe(value, "frame", readFrame);
    auto missing = required(value, "missing", json::boolean);
    // For the `maybe` fields this tests the outer optional, so an absent `windowID` passes and one
    // of the wrong type doesn't. The `*` below then takes off the outer layer and hands the inner
    // optional to the struct.
    if (!key || !pid || !windowID || !browserWindowID || !appName || !isBrowserWindow || !urls || !frontURL ||
        !storedFrame || !missing)
        return std::nullopt;
    // The link to a live window does not survive a restart: the passes find the window again by content.
    return PinnedWindow{.key = std::nullopt,
                        .pid = 0,
                        .windowID = *windowID,
                        .browserWindowID = *browserWindowID,
                        .appName = std::move(*appName),
                        .isBrowserWindow = *isBrowserWindow,
                        .urls = std::move(*urls),
                        .frontURL = std::move(*frontURL),
                        .frame = *storedFrame,
                        .missing = false};
}

std::optional<Uuid> uuid(const Json& value) {
    auto text = json::string(value);
    if (!text) return std::nullopt;
    return Uuid::parse(*text);
}

std::optional<Pin> readPin(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    // A field added to the stored pin later has to go through `maybe`: with `required`, a list
    // written before the field existed would fail here and be treated as unreadable as a whole.
    auto id = required(value, "id", uuid);
    auto browser = required(value, "browser", json::string);
    auto profileDirectory = maybe(value, "profileDirectory", json::string);
    auto profileName = maybe(value, "profileName", json::string);
    auto url = required(value, "url", json::string);
    auto title = required(value, "title", json::string);
    // Without a `window` member the pin is read with no window; a member that `readWindow`
    // rejects, such as one whose `urls` is a string, fails the pin instead.
    auto storedWindow = maybe(value, "window", readWindow);
    if (!id || !browser || !profileDirectory || !profileName || !url || !title || !storedWindow) return std::nullopt;
    return Pin{.id = *id,
               .browser = std::move(*browser),
               .profileDirectory = std::move(*profileDirectory),
               .profileName = std::move(*profileName),
               .url = std::move(*url),
               .title = std::move(*title),
               .window = std::move(*storedWindow)};
}

Json object(const PinnedWindow& window) {
    Json result = Json::object();
    if (window.key) result["key"] = *window.key;
    result["pid"] = window.pid;
    if (window.windowID) result["windowID"] = *window.windowID;
    if (window.browserWindowID) result["browserWindowID"] = *window.browserWindowID;
    result["appName"] = window.appName;
    result["isBrowserWindow"] = window.isBrowserWindow;
    result["urls"] = window.urls;
    if (window.frontURL) result["frontURL"] = *window.frontURL;
    if (window.frame)
        result["frame"] = {{"x", window.frame->x},
                           {"y", window.frame->y},
                           {"width", window.frame->width},
                           {"height", window.frame->height}};
    result["missing"] = window.missing;
    return result;
}

Json object(const Pin& pin) {
    Json result = Json::object();
    result["id"] = pin.id.text();
    result["browser"] = pin.browser;
    if (pin.profileDirectory) result["profileDirectory"] = *pin.profileDirectory;
    if (pin.profileName) result["profileName"] = *pin.profileName;
    result["url"] = pin.url;
    result["title"] = pin.title;
    if (pin.window) result["window"] = object(*pin.window);
    return result;
}

}  // namespace

std::optional<std::vector<Pin>> PinStore::decoded(std::string_view text) {
    auto document = json::parse(text);
    if (!document || !document->is_array()) return std::nullopt;
    std::vector<Pin> result;
    for (const auto& element : *document) {
        auto read = readPin(element);
        if (!read) return std::nullopt;
        result.push_back(std::move(*read));
    }
    return result;
}

std::expected<std::string, JsonFailure> PinStore::encoded(const std::vector<Pin>& pins) {
    // An explicit array, so that a list with no pins is stored as an array too, which `decoded`
    // insists on.
    Json document = Json::array();
    for (const auto& each : pins) document.push_back(object(each));
    return json::compact(document);
}

void PinStore::loaded(const std::optional<PlistValue>& stored) {
    if (!stored) return;
    const PlistValue::Data* data = stored->data();
    std::optional<std::vector<Pin>> read;
    // A stored value that isn't data leaves `read` empty and takes the same path as text that
    // can't be decoded.
    if (data) read = decoded(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (!read) {
        // The list stays empty and nothing is written yet: the old value remains in the defaults
        // until the first `save`.
        unreadable = *stored;
        return;
    }
    pinsField.set(std::move(*read));
}

void PinStore::save() {
    // Encoding comes first, so a failure leaves both the stored value and `unreadable` as they
    // were.
    auto text = encoded(pinsField.peek());
    if (!text) return;
    // The copy must be made before the `set` below replaces the value under the same key. A
    // moved-from optional still holds a value, so without the `reset` the next save would make a
    // copy again.
    if (unreadable) {
        KeptValues::keep(defaults, kDefaultsKey, std::move(*unreadable));
        unreadable.reset();
    }
    defaults.set(kDefaultsKey, PlistValue(PlistValue::Data(text->begin(), text->end())));
}

}  // namespace norvale
