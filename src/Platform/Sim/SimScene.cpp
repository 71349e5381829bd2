/*
 * Turns a JSON scene into a simulated desktop and files in a home folder. `read` loads a file and
 * hands its text to `parse`, which checks only that it is a JSON object; `load` then walks the
 * keys in a fixed order and applies each to the desktop as it goes. Small typed readers fetch the
 * members, and NORVALE_TRY passes their first failure straight up with the place in the scene
 * where it arose. Running apps must be added before their windows, and both before the frontmost
 * app is activated. Unknown keys are ignored.
 */
#include "Platform/Sim/SimScene.h"

#include "Platform/Sim/KeyboardLayouts.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace norvale::sim {

namespace {

using json = nlohmann::json;
using Failure = std::unexpected<SceneFailure>;

// Builds texts such as "apps[2].pid: out of range". The result converts to any `std::expected`
// with this failure type, so every reader can return it whatever value it reads.
Failure fail(std::string where, std::string_view what) { return Failure(SceneFailure{fmt::format("{}: {}", where, what)}); }

// Typed reads that tell a missing member from a mistyped one; a scene is outside input.
std::expected<std::optional<std::string>, SceneFailure> text(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    // A missing key and an explicit null both count as not given: a success holding an empty
    // optional, which leaves the default to the caller. Only a value of the wrong type is a
    // failure. The readers below follow the same rule.
    if (it == object.end() || it->is_null()) return std::optional<std::string>{};
    if (!it->is_string()) return fail(fmt::format("{}.{}", where, key), "expected text");
    return std::optional<std::string>(it->get<std::string>());
}

std::expected<std::optional<bool>, SceneFailure> flag(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::optional<bool>{};
    // Strictly a JSON boolean: 0, 1 or "true" in quotes is refused.
    if (!it->is_boolean()) return fail(fmt::format("{}.{}", where, key), "expected true or false");
    return std::optional<bool>(it->get<bool>());
}

std::expected<std::optional<double>, SceneFailure> number(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::optional<double>{};
    // Takes whole numbers as well as fractions; both come out as double.
    if (!it->is_number()) return fail(fmt::format("{}.{}", where, key), "expected a number");
    return std::optional<double>(it->get<double>());
}

// Both limits are inclusive, and callers choose them so that the result fits the narrower type
// they cast it to. A value written as 2.0 is refused, as JSON parsing stores it as a
// floating-point number.
std::expected<std::optional<long long>, SceneFailure> integer(const json& object, const char* key, const std::string& where,
                                                              long long low, long long high) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::optional<long long>{};
    if (!it->is_number_integer()) return fail(fmt::format("{}.{}", where, key), "expected a whole number");
    // Must come before the signed read. The parser keeps non-negative integers as unsigned, and
    // 18446744073709551615 read as a `long long` would turn into -1, which a range with negative
    // numbers would let through.
    if (it->is_number_unsigned() && it->get<unsigned long long>() > (unsigned long long)high)
        return fail(fmt::format("{}.{}", where, key), "out of range");
    long long value = it->get<long long>();
    if (value < low || value > high) return fail(fmt::format("{}.{}", where, key), "out of range");
    return std::optional<long long>(value);
}

// A missing list and an empty one give the same result, so callers cannot tell them apart. One
// item that is not text fails the whole list.
std::expected<std::vector<std::string>, SceneFailure> texts(const json& object, const char* key, const std::string& where) {
    std::vector<std::string> list;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return list;
    if (!it->is_array()) return fail(fmt::format("{}.{}", where, key), "expected a list of texts");
    for (const auto& item : *it) {
        if (!item.is_string()) return fail(fmt::format("{}.{}", where, key), "expected a list of texts");
        list.push_back(item.get<std::string>());
    }
    return list;
}

std::expected<std::optional<Rect>, SceneFailure> rect(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::optional<Rect>{};
    // The size is tested first, so the four index reads below cannot go past the end.
    if (!it->is_array() || it->size() != 4 || !std::all_of(it->begin(), it->end(), [](const json& v) { return v.is_number(); }))
        return fail(fmt::format("{}.{}", where, key), "expected [x, y, width, height]");
    const json& v = *it;
    return std::optional<Rect>(Rect{{v[0].get<double>(), v[1].get<double>()}, {v[2].get<double>(), v[3].get<double>()}});
}

// Qt shows the screens, and its geometry holds whole numbers up to its largest widget size: a screen
// beyond that overflows on the way to a window placed on it.
bool withinGeometry(const Rect& frame) {
    // Each number is compared by magnitude, with the limit itself allowed: -16777215 passes as an
    // x, 16777216 does not.
    constexpr double kLargest = 16'777'215;
    return std::abs(frame.origin.x) <= kLargest && std::abs(frame.origin.y) <= kLargest &&
           std::abs(frame.size.width) <= kLargest && std::abs(frame.size.height) <= kLargest;
}

std::expected<std::optional<Point>, SceneFailure> point(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::optional<Point>{};
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return fail(fmt::format("{}.{}", where, key), "expected [x, y]");
    return std::optional<Point>(Point{(*it)[0].get<double>(), (*it)[1].get<double>()});
}

// Gives a pointer into the scene to save a copy, so it is good only while the scene lives. A
// missing list points at a shared static empty array, which lets callers loop without a null
// check.
std::expected<const json*, SceneFailure> list(const json& object, const char* key, const std::string& where) {
    static const json empty = json::array();
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return &empty;
    if (!it->is_array()) return fail(fmt::format("{}.{}", where, key), "expected a list");
    // Checked here once for all items, so callers can treat every element as an object.
    for (const auto& item : *it)
        if (!item.is_object()) return fail(fmt::format("{}.{}", where, key), "expected a list of objects");
    return &*it;
}

// Reads a value or leaves the enclosing function with its failure. NORVALE_TRY(title, ...)
// declares two variables, `titleRead` and `title`, so a name can be used once per scope, and the
// macro needs a braced block: after a bare `if` only its first statement would be conditional.
#define NORVALE_TRY(name, expression)                       \
    auto name##Read = (expression);                         \
    if (!name##Read) return std::unexpected(name##Read.error()); \
    auto name = std::move(*name##Read)

// Reads every member before filling the window, so a mistyped one fails with its own path. `index`
// is the count of windows read so far over all apps, not within this app, which keeps default
// frames apart across apps: index 2 gives x = 80 + 30 * 2 = 140 and y = 60 + 30 * 2 = 120.
std::expected<SimDesktop::Window, SceneFailure> readWindow(const json& object, const std::string& where, int pid,
                                                           std::size_t index) {
    SimDesktop::Window window;
    window.pid = pid;
    NORVALE_TRY(title, text(object, "title", where));
    NORVALE_TRY(frame, rect(object, "frame", where));
    // Starts at 1 because 0 stands for a window whose number the scene leaves open. The upper
    // limit is the largest value the 32-bit cast below can hold.
    NORVALE_TRY(windowNumber, integer(object, "number", where, 1, 0xffffffffll));
    NORVALE_TRY(layer, integer(object, "layer", where, -0x7fffffffll, 0x7fffffffll));
    NORVALE_TRY(minimized, flag(object, "minimized", where));
    NORVALE_TRY(fullScreen, flag(object, "fullScreen", where));
    NORVALE_TRY(onScreen, flag(object, "onScreen", where));
    NORVALE_TRY(closeButton, flag(object, "closeButton", where));
    NORVALE_TRY(reportsNumber, flag(object, "reportsNumber", where));
    NORVALE_TRY(pageRadioButtons, texts(object, "pageRadioButtons", where));
    NORVALE_TRY(subrole, text(object, "subrole", where));
    window.title = title.value_or("");
    // Windows without a frame cascade from the top-left, so that each can be told apart.
    window.frame = frame.value_or(Rect{{80.0 + 30.0 * double(index), 60.0 + 30.0 * double(index)}, {900, 640}});
    window.number = std::uint32_t(windowNumber.value_or(0));
    window.layer = int(layer.value_or(0));
    window.minimized = minimized.value_or(false);
    window.fullScreen = fullScreen.value_or(false);
    window.onScreen = onScreen.value_or(true);
    window.hasCloseButton = closeButton.value_or(true);
    window.reportsNumber = reportsNumber.value_or(true);
    // Assigned only when given, so the default of the window type survives otherwise.
    if (subrole) window.subrole = std::move(*subrole);
    window.pageRadioButtons = std::move(pageRadioButtons);
    // No "tabs" key leaves the window without a tab strip, while an empty object gives it a strip
    // with no titles.
    if (auto it = object.find("tabs"); it != object.end() && !it->is_null()) {
        std::string tabsWhere = where + ".tabs";
        if (!it->is_object()) return fail(tabsWhere, "expected an object");
        NORVALE_TRY(titles, texts(*it, "titles", tabsWhere));
        NORVALE_TRY(selected, integer(*it, "selected", tabsWhere, 0, 1 << 24));
        SimDesktop::TabStrip tabs{std::move(titles), int(selected.value_or(0))};
        // With two titles, 0 and 1 are valid and 2 fails. An empty strip skips the check, as the
        // default selection of 0 would otherwise fail it.
        if (!tabs.titles.empty() && tabs.selected >= int(tabs.titles.size())) return fail(tabsWhere + ".selected", "no such tab");
        // A window without a title of its own takes that of its selected tab; a title given in the
        // scene wins.
        if (!tabs.titles.empty() && window.title.empty()) window.title = tabs.titles[std::size_t(tabs.selected)];
        window.tabs = std::move(tabs);
    }
    return window;
}

// An app that names no policy is a regular one. Names are matched exactly, so "Regular" is
// refused.
std::expected<ActivationPolicy, SceneFailure> policy(const std::optional<std::string>& name, const std::string& where) {
    if (!name || *name == "regular") return ActivationPolicy::regular;
    if (*name == "accessory") return ActivationPolicy::accessory;
    if (*name == "prohibited") return ActivationPolicy::prohibited;
    return fail(where + ".policy", "expected regular, accessory or prohibited");
}

}  // namespace

// Judges the path by its text alone, without touching the disk. "Library/a.txt" becomes that path
// under the home, while "../a.txt", "/a.txt" and "Library/" give nothing.
std::optional<std::filesystem::path> SimScene::placeInHome(const std::filesystem::path& home, std::string_view relative) {
    std::filesystem::path path{std::string(relative)};
    // Joining an absolute path with `/` would drop the home and keep only the right side, so it is
    // refused before the join. The root-name test catches drive-relative forms, which do not count
    // as absolute.
    if (relative.empty() || path.is_absolute() || path.has_root_name()) return std::nullopt;
    for (const auto& part : path)
        if (part == ".." || part == ".") return std::nullopt;
    // A trailing slash leaves no file name, and the caller needs a file to write.
    if (!path.has_filename()) return std::nullopt;
    return home / path;
}

// Collects six bits per symbol and emits a byte whenever eight are there. For "TQ==", T is 19 and
// Q is 16, so the buffer is 19 * 64 + 16 = 1232 with 12 bits; shifting out the 4 spare bits gives
// 77, the letter M. Empty text decodes to an empty list, not to a failure.
std::optional<std::vector<std::uint8_t>> SimScene::decodeBase64(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::vector<std::uint8_t> bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    int padding = 0;
    std::size_t symbols = 0;
    for (char c : text) {
        // Blanks and line breaks are skipped without being counted, so wrapped text decodes the
        // same.
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        int v = value(c);
        // Padding may only stand at the end; a symbol after "=" makes the text invalid.
        if (v < 0 || padding > 0) return std::nullopt;
        ++symbols;
        // Old bits are never cleared: they move up and fall off the unsigned buffer, and the mask
        // below keeps them out of the byte.
        buffer = (buffer << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(std::uint8_t((buffer >> bits) & 0xff));
        }
    }
    // Padding may be left out, so "TQ" works like "TQ==", but once present it must fill the last
    // group of four. A single leftover symbol carries six bits, too few for a byte, and is
    // refused.
    if (padding > 2 || symbols % 4 == 1 || (padding > 0 && symbols % 4 != 0)) return std::nullopt;
    return bytes;
}

std::expected<nlohmann::json, SceneFailure> SimScene::parse(std::string_view text) {
    // The last argument turns exceptions off; bad JSON comes back as a discarded value, which the
    // next line turns into a failure.
    json scene = json::parse(text.begin(), text.end(), nullptr, false);
    if (scene.is_discarded()) return fail("scene", "not valid JSON");
    if (!scene.is_object()) return fail("scene", "expected an object");
    return scene;
}

std::expected<nlohmann::json, SceneFailure> SimScene::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(file.string(), "cannot be read");
    std::stringstream buffer;
    // An empty file leaves an empty text here, which `parse` then reports as invalid JSON.
    buffer << in.rdbuf();
    return parse(buffer.str());
}

// Applies the scene step by step and returns at the first failure; what was applied before it
// stays applied. Keys that are missing leave the desktop's own settings alone.
std::expected<void, SceneFailure> SimScene::load(const nlohmann::json& scene, SimDesktop& desktop,
                                                 const std::filesystem::path& home) {
    if (!scene.is_object()) return fail("scene", "expected an object");
    const std::string top = "scene";

    NORVALE_TRY(screens, list(scene, "screens", top));
    // With no screens listed the desktop keeps those it has, so it is never handed an empty list.
    if (!screens->empty()) {
        std::vector<Screen> list;
        for (std::size_t i = 0; i < screens->size(); ++i) {
            std::string where = fmt::format("screens[{}]", i);
            const json& object = (*screens)[i];
            NORVALE_TRY(frame, rect(object, "frame", where));
            NORVALE_TRY(visible, rect(object, "visibleFrame", where));
            NORVALE_TRY(scale, number(object, "scale", where));
            if (!frame) return fail(where + ".frame", "missing");
            if (!withinGeometry(*frame)) return fail(where + ".frame", "out of range");
            if (visible && !withinGeometry(*visible)) return fail(where + ".visibleFrame", "out of range");
            // Without a visible frame the whole screen counts as usable, and the scale falls back
            // to 1.
            list.push_back(Screen{*frame, visible.value_or(*frame), scale.value_or(1)});
        }
        desktop.setScreens(std::move(list));
    }
    NORVALE_TRY(pointer, point(scene, "pointer", top));
    if (pointer) desktop.setPointer(*pointer);
    NORVALE_TRY(reduceMotion, flag(scene, "reduceMotion", top));
    if (reduceMotion) desktop.setReduceMotion(*reduceMotion);
    NORVALE_TRY(appearance, text(scene, "appearance", top));
    if (appearance) {
        if (*appearance != "light" && *appearance != "dark") return fail("scene.appearance", "expected light or dark");
        desktop.setSystemAppearance(*appearance == "dark" ? Appearance::darkAqua : Appearance::aqua);
    }
    if (auto it = scene.find("permissions"); it != scene.end() && !it->is_null()) {
        if (!it->is_object()) return fail("scene.permissions", "expected an object");
        NORVALE_TRY(accessibility, flag(*it, "accessibility", "scene.permissions"));
        if (accessibility) desktop.setTrusted(*accessibility);
    }
    NORVALE_TRY(layout, text(scene, "keyboardLayout", top));
    if (layout) {
        // An empty name from the layout lookup is taken to mean that the identifier is unknown.
        if (keyboardLayoutName(*layout).empty()) return fail("scene.keyboardLayout", "unknown layout");
        desktop.setKeyboardLayout(*layout);
    }

    NORVALE_TRY(apps, list(scene, "apps", top));
    // Gathered over all apps and added after the loop, so that the window order can be set once
    // for the whole desktop.
    std::vector<SimDesktop::Window> windows;
    // Holds running apps only, which is how "frontmost" is checked further down.
    std::map<std::string, int> pids;
    int firstRegular = 0;
    for (std::size_t i = 0; i < apps->size(); ++i) {
        std::string where = fmt::format("apps[{}]", i);
        const json& object = (*apps)[i];
        NORVALE_TRY(name, text(object, "name", where));
        NORVALE_TRY(identifier, text(object, "bundleIdentifier", where));
        NORVALE_TRY(path, text(object, "path", where));
        NORVALE_TRY(displayName, text(object, "displayName", where));
        NORVALE_TRY(version, text(object, "version", where));
        NORVALE_TRY(schemes, texts(object, "urlSchemes", where));
        NORVALE_TRY(dictionary, text(object, "scriptingDictionary", where));
        NORVALE_TRY(running, flag(object, "running", where));
        NORVALE_TRY(hidden, flag(object, "hidden", where));
        NORVALE_TRY(pid, integer(object, "pid", where, 1, 99999));
        NORVALE_TRY(policyName, text(object, "policy", where));
        NORVALE_TRY(appPolicy, policy(policyName, where));
        if (!name && !path) return fail(where, "needs a name or a path");

        SimDesktop::Bundle bundle;
        // Only an app without a path is placed by its name.
        bundle.path = path ? *path : fmt::format("/Applications/{}.app", *name);
        bundle.info.identifier = identifier;
        bundle.info.name = name;
        bundle.info.displayName = displayName;
        bundle.info.version = version;
        if (!schemes.empty()) bundle.info.urlTypes.push_back(URLType{name.value_or(""), schemes});
        bundle.scriptingDictionary = dictionary.value_or("");
        // Describes how the app's scripting dictionary request behaves: its delay, whether it
        // hangs, its exit status and its error text. Without the key the bundle keeps its default
        // behaviour.
        if (auto it = object.find("sdef"); it != object.end() && !it->is_null()) {
            std::string sdefWhere = where + ".sdef";
            if (!it->is_object()) return fail(sdefWhere, "expected an object");
            NORVALE_TRY(delay, number(*it, "delay", sdefWhere));
            NORVALE_TRY(hangs, flag(*it, "hangs", sdefWhere));
            NORVALE_TRY(exitStatus, integer(*it, "exitStatus", sdefWhere, 0, 255));
            NORVALE_TRY(standardError, text(*it, "standardError", sdefWhere));
            bundle.sdef = SimDesktop::SdefBehaviour{delay.value_or(0), hangs.value_or(false), int(exitStatus.value_or(0)),
                                                    standardError.value_or("")};
        }
        // Comes before the running check, so an app that does not run is still installed on the
        // desktop.
        desktop.addBundle(bundle);
        NORVALE_TRY(windowList, list(object, "windows", where));
        // Apps run unless the scene says otherwise. Listing windows for one that does not run is a
        // failure rather than being silently dropped.
        if (!running.value_or(true)) {
            if (!windowList->empty()) return fail(where + ".windows", "an app that does not run has no windows");
            continue;
        }
        SimDesktop::App app;
        // Zero means the scene gave no process id; the id used from here on is the one `addApp`
        // returns.
        app.pid = int(pid.value_or(0));
        app.bundleIdentifier = identifier.value_or("");
        // The display name comes first, then the plain name, then the bundle path, which is always
        // set by now.
        app.name = displayName.value_or(name.value_or(bundle.path));
        app.bundlePath = bundle.path;
        app.policy = appPolicy;
        app.hidden = hidden.value_or(false);
        if (app.pid != 0 && desktop.app(app.pid)) return fail(where + ".pid", "already in use");
        int appPid = desktop.addApp(app);
        // `emplace` keeps the first entry, so when two running apps share an identifier
        // "frontmost" means the earlier one.
        if (!app.bundleIdentifier.empty()) pids.emplace(app.bundleIdentifier, appPid);
        if (firstRegular == 0 && app.policy == ActivationPolicy::regular) firstRegular = appPid;
        for (std::size_t w = 0; w < windowList->size(); ++w) {
            NORVALE_TRY(window, readWindow((*windowList)[w], fmt::format("{}.windows[{}]", where, w), appPid, windows.size()));
            if (window.number != 0 && desktop.window(window.number)) return fail(fmt::format("{}.windows[{}].number", where, w), "already in use");
            windows.push_back(std::move(window));
        }
    }
    std::vector<std::uint32_t> order;
    // The numbers are collected as the windows are added, so the order passed on is that of the
    // scene: by app, then by window within the app.
    for (auto& window : windows) order.push_back(desktop.addWindow(std::move(window)));
    desktop.setWindowOrder(order);

    NORVALE_TRY(frontmost, text(scene, "frontmost", top));
    if (frontmost) {
        auto it = pids.find(*frontmost);
        // An app that is installed but not running fails here too.
        if (it == pids.end()) return fail("scene.frontmost", "names no running app");
        desktop.activate(it->second);
    } else if (firstRegular != 0) {
        // Without "frontmost" the first regular app in the list is activated; accessory and
        // prohibited apps are passed over, and if there is no regular app nothing is activated.
        desktop.activate(firstRegular);
    }

    if (auto it = scene.find("defaultHandlers"); it != scene.end() && !it->is_null()) {
        if (!it->is_object()) return fail("scene.defaultHandlers", "expected an object");
        // Each key is a URL scheme and each value the identifier of its handler, as in "mailto"
        // and "com.apple.mail". The identifier is not compared with the apps above.
        for (const auto& [scheme, identifier] : it->items()) {
            if (!identifier.is_string()) return fail("scene.defaultHandlers." + scheme, "expected a bundle identifier");
            desktop.setDefaultHandler(scheme, identifier.get<std::string>());
        }
    }

    NORVALE_TRY(held, list(scene, "hotKeysHeld", top));
    for (std::size_t i = 0; i < held->size(); ++i) {
        std::string where = fmt::format("hotKeysHeld[{}]", i);
        NORVALE_TRY(keyCode, integer((*held)[i], "keyCode", where, 0, 0xffff));
        NORVALE_TRY(modifiers, integer((*held)[i], "modifiers", where, 0, 0xffffffffll));
        NORVALE_TRY(holder, text((*held)[i], "holder", where));
        if (!keyCode) return fail(where + ".keyCode", "missing");
        // The limits given to `integer` make both casts lossless: 0xffff fits 16 bits and
        // 0xffffffff fits 32.
        desktop.holdHotKey(std::uint16_t(*keyCode), std::uint32_t(modifiers.value_or(0)), holder.value_or("another app"));
    }

    NORVALE_TRY(files, list(scene, "files", top));
    for (std::size_t i = 0; i < files->size(); ++i) {
        std::string where = fmt::format("files[{}]", i);
        const json& object = (*files)[i];
        NORVALE_TRY(relative, text(object, "path", where));
        NORVALE_TRY(content, text(object, "text", where));
        NORVALE_TRY(encoded, text(object, "base64", where));
        if (!relative) return fail(where + ".path", "missing");
        auto target = placeInHome(home, *relative);
        if (!target) return fail(where + ".path", "must be a relative path inside the home folder");
        std::vector<std::uint8_t> bytes;
        // When both "base64" and "text" are given, "base64" wins. With neither, the file is
        // created empty.
        if (encoded) {
            auto decoded = decodeBase64(*encoded);
            if (!decoded) return fail(where + ".base64", "not valid base64");
            bytes = std::move(*decoded);
        } else {
            std::string plain = content.value_or("");
            bytes.assign(plain.begin(), plain.end());
        }
        // Path and content are checked before the existence test, so a bad entry fails even when
        // its file is already there. The error code keeps the filesystem calls from throwing;
        // `create_directories` sets it anew, so the check after it concerns the folders only.
        std::error_code error;
        // A home kept from an earlier run keeps what the program and the browsers wrote there.
        if (std::filesystem::exists(*target, error)) continue;
        std::filesystem::create_directories(target->parent_path(), error);
        std::ofstream out(*target, std::ios::binary | std::ios::trunc);
        if (error || !out) return fail(where + ".path", "cannot be written");
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return fail(where + ".path", "cannot be written");
    }

    // What the desktop did while it was being set up is not an answer to the program.
    desktop.clearJournal();
    desktop.clearCalls();
    return {};
}

#undef NORVALE_TRY

}  // namespace norvale::sim
