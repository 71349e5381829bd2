#include "Foundation/PlistShape.h"

#include "Foundation/PlistValue.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace norvale::plist {

namespace {

std::string tooDeep() { return fmt::format("The property list is nested deeper than {} levels.", kMaxDepth); }
std::string tooMany() { return fmt::format("The property list holds more than {} values once read.", kMaxValues); }
std::string tooLarge() {
    return fmt::format("The property list holds more than {} bytes of text and data once read.", kMaxBytes);
}

// Elements open at once, counted over every tag: containers, and the leaves inside the deepest of them.
// Every element but the "plist" around them is one value once read, a key included: a list with too many
// is refused before the library, which slows down with the size of a dictionary, reads it.
std::optional<std::string> xmlFault(std::string_view text) {
    // No XML holds a raw NUL; the library would keep a key only up to it.
    if (text.find('\0') != std::string_view::npos) return std::string("The property list holds a NUL character.");
    std::size_t depth = 0;
    std::uint64_t elements = 0;
    std::size_t at = 0;
    auto skipPast = [&](std::string_view end) {
        auto found = text.find(end, at);
        at = found == std::string_view::npos ? text.size() : found + end.size();
    };
    while ((at = text.find('<', at)) != std::string_view::npos) {
        auto rest = text.substr(at);
        if (rest.starts_with("<?")) {
            skipPast("?>");
        } else if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            skipPast("]]>");
        } else if (rest.starts_with("<!")) {
            skipPast(">");
        } else if (rest.starts_with("</")) {
            if (depth > 0) --depth;
            skipPast(">");
        } else {
            // The end of the tag, past any quoted attribute value that holds a '>'.
            std::size_t end = at + 1;
            char quote = 0;
            for (; end < text.size(); ++end) {
                char c = text[end];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            bool selfClosing = end < text.size() && text[end - 1] == '/';
            if (!selfClosing && ++depth > kMaxDepth) return tooDeep();
            if (!rest.starts_with("<plist") && ++elements > kMaxValues) return tooMany();
            at = end;
        }
    }
    return std::nullopt;
}

// The binary form: a table of object offsets and a trailer naming the sizes of offsets and references,
// the object count and the top object. Containers hold references (object numbers) to their members.
class BinaryShape {
public:
    explicit BinaryShape(std::string_view bytes) : bytes(bytes) {}

    std::optional<std::string> fault() {
        constexpr std::size_t kHeader = 8;
        constexpr std::size_t kTrailer = 32;
        if (bytes.size() < kHeader + kTrailer) return std::nullopt;
        std::size_t trailer = bytes.size() - kTrailer;
        offsetSize = byte(trailer + 6);
        refSize = byte(trailer + 7);
        std::uint64_t count = number(trailer + 8, 8);
        std::uint64_t top = number(trailer + 16, 8);
        table = number(trailer + 24, 8);
        if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) return std::nullopt;
        // The table must lie within the file before its object count sizes anything here.
        if (count == 0 || table >= trailer || count > (trailer - table) / offsetSize || top >= count) return std::nullopt;
        objects = count;
        state.assign(count, State::unseen);
        height.assign(count, 0);
        nodes.assign(count, 0);
        sizes.assign(count, 0);
        return walk(top);
    }

private:
    enum class State : std::uint8_t { unseen, open, done };

    struct Frame {
        std::uint64_t object;
        std::size_t refs;          // where the member references start
        std::uint64_t members;     // references in all
        std::uint64_t keys = 0;    // how many of them, first, are a dictionary's keys
        std::uint64_t next = 0;    // the next reference to look at
        std::uint64_t payload = 0; // bytes of text or data the object holds itself
    };

    std::uint8_t byte(std::size_t at) const { return static_cast<std::uint8_t>(bytes[at]); }

    std::uint64_t number(std::size_t at, std::size_t size) const {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) value = value << 8 | byte(at + i);
        return value;
    }

    struct Header {
        std::uint8_t type;   // the marker's high four bits
        std::uint64_t count; // members of a container, characters of a string
        std::size_t body;    // where what it holds starts
    };

    // An object's marker and count; none for an object the library would refuse to read (it lies or
    // reaches past the end of the objects).
    std::optional<Header> header(std::uint64_t object) const {
        std::uint64_t offset = number(static_cast<std::size_t>(table + object * offsetSize), offsetSize);
        if (offset >= table) return std::nullopt;
        std::size_t at = static_cast<std::size_t>(offset);
        std::uint8_t marker = byte(at);
        std::uint64_t count = marker & 0xF;
        ++at;
        if (count == 0xF) {
            // A longer count follows as an integer object of 1, 2, 4 or 8 bytes.
            if (at >= table || byte(at) >> 4 != 0x1) return std::nullopt;
            std::size_t size = std::size_t{1} << (byte(at) & 0xF);
            if (size > 8 || at + 1 + size > table) return std::nullopt;
            count = number(at + 1, size);
            at += 1 + size;
        }
        return Header{static_cast<std::uint8_t>(marker >> 4), count, at};
    }

    // The member references of a container, and the size of a text or data; none for any other object
    // and for one the library would refuse to read.
    Frame open(std::uint64_t object) const {
        Frame frame{.object = object, .refs = 0, .members = 0};
        auto found = header(object);
        if (!found) return frame;
        if (found->type == 0x4 || found->type == 0x5) frame.payload = found->count;
        if (found->type == 0x6) frame.payload = std::min(found->count, UINT64_MAX / 2) * 2;
        bool isArray = found->type == 0xA || found->type == 0xB || found->type == 0xC;
        bool isDictionary = found->type == 0xD;
        if (!isArray && !isDictionary) return frame;
        if (isDictionary && found->count > UINT64_MAX / 2) return frame;
        std::uint64_t references = isDictionary ? found->count * 2 : found->count;
        if (references > (bytes.size() - found->body) / refSize) return frame;
        frame.refs = found->body;
        frame.members = references;
        frame.keys = isDictionary ? found->count : 0;
        return frame;
    }

    // Whether a key holds a NUL character: the library asserts on one when it hands the key out. Keys are
    // ASCII (one byte a character) or UTF-16 (two).
    bool keyHoldsNul(std::uint64_t object) const {
        auto found = header(object);
        if (!found || (found->type != 0x5 && found->type != 0x6)) return false;
        std::size_t width = found->type == 0x5 ? 1 : 2;
        std::size_t at = found->body;
        if (found->count > (table - at) / width) return false;
        for (std::size_t i = 0; i < found->count; ++i) {
            if (width == 1 ? byte(at + i) == 0 : byte(at + 2 * i) == 0 && byte(at + 2 * i + 1) == 0) return true;
        }
        return false;
    }

    std::optional<std::string> walk(std::uint64_t top) {
        std::vector<Frame> path{open(top)};
        state[top] = State::open;
        while (!path.empty()) {
            Frame& frame = path.back();
            if (frame.next == frame.members) {
                std::uint64_t object = frame.object;
                std::uint32_t below = 0;
                // What the object comes to once read, each shared member once per reference; both sums
                // stop just past their limit.
                std::uint64_t count = 1;
                std::uint64_t held = std::min(frame.payload, kMaxBytes + 1);
                for (std::uint64_t i = 0; i < frame.members; ++i) {
                    std::uint64_t member = number(frame.refs + static_cast<std::size_t>(i * refSize), refSize);
                    if (member >= objects) continue;
                    below = std::max(below, height[member]);
                    count = std::min(count + nodes[member], kMaxValues + 1);
                    held = std::min(held + sizes[member], kMaxBytes + 1);
                }
                if (count > kMaxValues) return tooMany();
                if (held > kMaxBytes) return tooLarge();
                height[object] = below + 1;
                nodes[object] = count;
                sizes[object] = held;
                state[object] = State::done;
                path.pop_back();
                continue;
            }
            std::uint64_t member = number(frame.refs + static_cast<std::size_t>(frame.next * refSize), refSize);
            bool isKey = frame.next < frame.keys;
            ++frame.next;
            // A reference past the table: the library refuses the list itself.
            if (member >= objects) continue;
            if (isKey && keyHoldsNul(member)) return std::string("The property list holds a key with a NUL character.");
            if (state[member] == State::open) return std::string("The property list contains itself.");
            if (state[member] == State::done) {
                if (path.size() + height[member] > kMaxDepth) return tooDeep();
                continue;
            }
            if (path.size() + 1 > kMaxDepth) return tooDeep();
            state[member] = State::open;
            path.push_back(open(member));
        }
        return std::nullopt;
    }

    std::string_view bytes;
    std::size_t offsetSize = 0;
    std::size_t refSize = 0;
    std::uint64_t table = 0;
    std::uint64_t objects = 0;
    std::vector<State> state;
    std::vector<std::uint32_t> height;
    std::vector<std::uint64_t> nodes;  // values once read
    std::vector<std::uint64_t> sizes;  // bytes of text and data once read
};

// A value counted as `BinaryShape` counts its binary form: every value and key once, each text as the
// writer stores it (ASCII a byte a character, anything else as UTF-16).
class ValueSize {
public:
    std::optional<std::string> fault(const PlistValue& value) {
        if (!add(value, 1)) return tooDeep();
        if (values > kMaxValues) return tooMany();
        if (held > kMaxBytes) return tooLarge();
        return std::nullopt;
    }

private:
    static std::uint64_t textSize(std::string_view text) {
        std::uint64_t units = 0;
        bool ascii = true;
        for (unsigned char c : text) {
            if (c >= 0x80) ascii = false;
            // A lead byte starts a character; one of four bytes needs two UTF-16 units.
            if ((c & 0xC0) != 0x80) units += c >= 0xF0 ? 2 : 1;
        }
        return ascii ? text.size() : units * 2;
    }

    void count(std::uint64_t size) {
        values = std::min(values + 1, kMaxValues + 1);
        held = std::min(held + size, kMaxBytes + 1);
    }

    // False when the value is nested too deep; stops counting once either sum is past its limit.
    bool add(const PlistValue& value, std::size_t depth) {
        if (depth > kMaxDepth) return false;
        if (values > kMaxValues || held > kMaxBytes) return true;
        if (const auto* text = value.string()) {
            count(textSize(*text));
        } else if (const auto* data = value.data()) {
            count(data->size());
        } else if (const auto* items = value.array()) {
            count(0);
            for (const auto& item : *items)
                if (!add(item, depth + 1)) return false;
        } else if (const auto* members = value.dictionary()) {
            count(0);
            for (const auto& [key, member] : *members) {
                if (depth + 1 > kMaxDepth) return false;
                count(textSize(key));
                if (!add(member, depth + 1)) return false;
            }
        } else {
            count(0);
        }
        return true;
    }

    std::uint64_t values = 0;
    std::uint64_t held = 0;
};

}  // namespace

std::optional<std::string> sizeFault(const PlistValue& value) { return ValueSize().fault(value); }

std::optional<std::string> shapeFault(std::string_view bytes) {
    if (bytes.starts_with("bplist00")) return BinaryShape(bytes).fault();
    return xmlFault(bytes);
}

}  // namespace norvale::plist
