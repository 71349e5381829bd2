#include "Browsers/FirefoxSessionReader.h"

#include "Foundation/Lz4BlockStream.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace norvale {

namespace {

using SessionTab = FirefoxSource::SessionTab;
using SessionWindow = FirefoxSource::SessionWindow;

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Whether any of eight bytes ends plain ASCII string text: a quote, a backslash, a control byte or a byte
// of a non-ASCII character. Strings are most of a session's bytes, so they are passed eight at a time.
bool special(std::uint64_t bytes) {
    const auto hasZero = [](std::uint64_t value) { return (value - kOnes) & ~value & kHighs; };
    const std::uint64_t control = (bytes - kOnes * 0x20) & ~bytes & kHighs;
    return (hasZero(bytes ^ (kOnes * '"')) | hasZero(bytes ^ (kOnes * '\\')) | control | (bytes & kHighs)) != 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether `\` and `kind` make a whole escape.
bool shortEscape(char kind) {
    switch (kind) {
    case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': return true;
    default: return false;
    }
}

// How many bytes a UTF-8 sequence starting with `lead` takes; none for a byte that starts no sequence
// (ASCII included).
int sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Whether the `length` bytes at `at` are one well-formed sequence: no overlong form, no surrogate,
// nothing past U+10FFFF.
bool wellFormed(const char* at, int length) {
    const auto lead = static_cast<unsigned char>(at[0]);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    for (int index = 1; index < length; ++index) {
        const auto byte = static_cast<unsigned char>(at[index]);
        if (byte < (index == 1 ? low : 0x80) || byte > (index == 1 ? high : 0xBF)) return false;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t scalar) {
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

// A string as it stands between its quotes, by its place in the whole text, and whether it holds escapes
// to decode.
struct Raw {
    std::size_t from = 0;
    std::size_t length = 0;
    bool escaped = false;
};

// How much of the decoded text the reader asks for at a time: enough to keep the decoder's and the
// scanner's loops long, little enough to stay in the processor's cache between the two.
constexpr std::size_t kPiece = std::size_t{256} << 10;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The four hex digits of a checked \u escape at `at`.
char32_t hex4(const char* at) {
    char32_t value = 0;
    for (int digit = 0; digit < 4; ++digit) value = value << 4 | static_cast<char32_t>(hexValue(at[digit]));
    return value;
}

// The text of a checked string, as it stands between its quotes.
std::string decoded(std::string_view text, bool escaped) {
    if (!escaped) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        const char kind = text[++at];
        switch (kind) {
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
            char32_t scalar = hex4(text.data() + at + 1);
            at += 4;
            if (scalar >= 0xD800 && scalar <= 0xDBFF) {
                const char32_t low = hex4(text.data() + at + 3);
                at += 6;
                scalar = 0x10000 + ((scalar - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, scalar);
            break;
        }
        default: out.push_back(kind); break;
        }
    }
    return out;
}

// One history entry's title and address, when they are strings.
struct Entry {
    std::optional<Raw> title;
    std::optional<Raw> url;
};

// Reads the text whole from memory, or a piece at a time from a decoder: then it keeps a window of the
// text, from the earliest byte it still reads (an open string or number, the current tab) or the
// decoder's history, and places are kept as positions in the whole text.
class Scanner {
public:
    explicit Scanner(std::string_view json) : base(json.data()), at(json.data()), end(json.data() + json.size()) {}

    Scanner(Lz4BlockStream& stream, std::size_t piece) : stream(&stream), piece(piece) {}

    // Reads the rest of the decoder's text without looking at it, so that it tells how the block ended.
    void drain() {
        held = kNone;
        at = end;
        while (more()) at = end;
    }

    std::optional<std::vector<SessionWindow>> session() {
        // The document may open with a byte order mark, and with nothing else that starts like one.
        if (have(1) && static_cast<unsigned char>(*at) == 0xEF) {
            if (!have(3) || static_cast<unsigned char>(at[1]) != 0xBB || static_cast<unsigned char>(at[2]) != 0xBF) {
                return std::nullopt;
            }
            at += 3;
        }
        if (peek() != '{') return std::nullopt;
        std::optional<std::vector<SessionWindow>> windows;
        const bool read = members([&](std::string_view key) {
            if (key != "windows") return skipValue();
            windows.reset();
            if (peek() != '[') return skipValue();
            std::vector<SessionWindow> list;
            bool allObjects = true;
            const bool parsed = elements([&] {
                if (!allObjects || peek() != '{') {
                    allObjects = false;
                    return skipValue();
                }
                list.emplace_back();
                return window(list.back());
            });
            if (parsed && allObjects) windows = std::move(list);
            return parsed;
        });
        if (!read) return std::nullopt;
        // A NUL byte ends the document as the end of the text does; whatever follows it is not read.
        whitespace();
        if (have(1) && *at != '\0') return std::nullopt;
        return windows;
    }

private:
    bool window(SessionWindow& out) {
        std::optional<std::int64_t> selected;
        std::vector<std::int64_t> rawPositions;
        const bool read = members([&](std::string_view key) {
            if (key == "selected") return integer(selected);
            if (key == "isPrivate") return boolean(out.isPrivate);
            if (key != "tabs") return skipValue();
            out.tabs.clear();
            rawPositions.clear();
            if (peek() != '[') return skipValue();
            bool allObjects = true;
            std::int64_t position = 0;
            const bool parsed = elements([&] {
                if (!allObjects || peek() != '{') {
                    allObjects = false;
                    return skipValue();
                }
                ++position;
                bool hidden = false;
                // The tab's history entries stay in the text until its current one is known.
                const Hold hold(*this);
                if (!tab(hidden)) return false;
                // Hidden tabs are not in the tab strip, so they are not listed and don't count.
                if (!hidden) {
                    out.tabs.push_back(currentEntry());
                    rawPositions.push_back(position);
                }
                return true;
            });
            if (!allObjects) {
                out.tabs.clear();
                rawPositions.clear();
            }
            return parsed;
        });
        const std::int64_t wanted = selected.value_or(1);
        out.selected = 1;
        for (std::size_t kept = 0; kept < rawPositions.size(); ++kept) {
            if (rawPositions[kept] == wanted) out.selected = static_cast<std::int64_t>(kept + 1);
        }
        return read;
    }

    // Reads one tab into `entries` and `index`; the caller picks its current entry.
    bool tab(bool& hidden) {
        entries.clear();
        index.reset();
        return members([&](std::string_view key) {
            if (key == "hidden") return boolean(hidden);
            if (key == "index") return integer(index);
            if (key != "entries") return skipValue();
            entries.clear();
            if (peek() != '[') return skipValue();
            bool allObjects = true;
            const bool parsed = elements([&] {
                if (!allObjects || peek() != '{') {
                    allObjects = false;
                    return skipValue();
                }
                entries.emplace_back();
                Entry& entry = entries.back();
                return members([&](std::string_view field) {
                    if (field == "title") return text(entry.title);
                    if (field == "url") return text(entry.url);
                    return skipValue();
                });
            });
            if (!allObjects) entries.clear();
            return parsed;
        });
    }

    SessionTab currentEntry() const {
        if (entries.empty()) return {};
        const auto count = static_cast<std::int64_t>(entries.size());
        const std::int64_t position = std::clamp<std::int64_t>(index.value_or(count), 1, count);
        const Entry& entry = entries[static_cast<std::size_t>(position - 1)];
        return SessionTab{.title = entry.title ? decoded(view(*entry.title), entry.title->escaped) : std::string(),
                          .url = entry.url ? decoded(view(*entry.url), entry.url->escaped) : std::string()};
    }

    // ---- The window of text

    std::string_view view(const Raw& raw) const { return {base + (raw.from - basePosition), raw.length}; }

    std::size_t position(const char* place) const { return basePosition + static_cast<std::size_t>(place - base); }

    // Keeps the text from where the scanner stands for as long as it lives.
    class Hold {
    public:
        explicit Hold(Scanner& scanner) : scanner(scanner), outer(scanner.held) {
            scanner.held = std::min(outer, scanner.position(scanner.at));
        }
        ~Hold() { scanner.held = outer; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        Scanner& scanner;
        std::size_t outer;
    };

    // Whether `count` bytes stand from `at`, decoding more when the text comes from a decoder.
    bool have(std::size_t count) {
        while (static_cast<std::size_t>(end - at) < count) {
            if (!more()) return false;
        }
        return true;
    }

    // Adds the next piece of decoded text to the window, first dropping what nothing reads any more;
    // false at the end of the text.
    bool more() {
        if (stream == nullptr) return false;
        std::size_t used = static_cast<std::size_t>(end - base);
        std::size_t from = std::min(static_cast<std::size_t>(at - base), used > Lz4BlockStream::kHistory ? used - Lz4BlockStream::kHistory : 0);
        if (held != kNone) from = std::min(from, held - basePosition);
        if (from > 0) {
            std::memmove(buffer.get(), buffer.get() + from, used - from);
            basePosition += from;
            used -= from;
        }
        if (capacity - used < piece) {
            capacity = std::max(capacity * 2, used + piece);
            auto larger = std::make_unique_for_overwrite<char[]>(capacity);
            if (used > 0) std::memcpy(larger.get(), buffer.get(), used);
            buffer = std::move(larger);
        }
        const auto standing = static_cast<std::size_t>(at - base) - from;
        base = buffer.get();
        at = base + standing;
        const std::size_t got = stream->decode(reinterpret_cast<std::uint8_t*>(buffer.get()) + used, piece);
        end = base + used + got;
        return got > 0;
    }

    // ---- Values kept

    bool text(std::optional<Raw>& out) {
        out.reset();
        if (peek() != '"') return skipValue();
        Raw raw;
        if (!string(raw)) return false;
        out = raw;
        return true;
    }

    bool integer(std::optional<std::int64_t>& out) {
        out.reset();
        const char c = peek();
        if (c != '-' && !isDigit(c)) return skipValue();
        return number(&out);
    }

    bool boolean(bool& out) {
        out = false;
        const char c = peek();
        if (c == 't') return out = literal("true");
        if (c == 'f') return literal("false");
        return skipValue();
    }

    // ---- Containers

    // Each member of the object at `at`, its key decoded, with the text standing at its value.
    template <typename Member>
    bool members(Member&& member) {
        ++at;
        if (peek() == '}') {
            ++at;
            return true;
        }
        while (true) {
            std::string_view name;
            if (!key(name) || !member(name)) return false;
            const char c = peek();
            if (c != '}' && c != ',') return false;
            ++at;
            if (c == '}') return true;
        }
    }

    template <typename Element>
    bool elements(Element&& element) {
        ++at;
        if (peek() == ']') {
            ++at;
            return true;
        }
        while (true) {
            if (!element()) return false;
            const char c = peek();
            if (c != ']' && c != ',') return false;
            ++at;
            if (c == ']') return true;
        }
    }

    // A member's key and its colon, leaving the text at the value.
    bool key(std::string_view& out) {
        if (peek() != '"') return false;
        // Most keys are plain text standing whole in the window, their value right after the colon.
        const char* const first = at + 1;
        const char* const quote = plainTextFrom(first);
        if (end - quote > 2 && quote[0] == '"' && quote[1] == ':' && static_cast<unsigned char>(quote[2]) > ' ') {
            out = std::string_view(first, static_cast<std::size_t>(quote - first));
            at = quote + 2;
            return true;
        }
        return keyAtLength(out);
    }

    // A key that is not plain text or stands at the window's end, kept out of line so the plain one stays
    // short.
    [[gnu::noinline]] bool keyAtLength(std::string_view& out) {
        // The key's text stays in the window until its value is reached.
        const Hold hold(*this);
        Raw raw;
        if (!string(raw) || peek() != ':') return false;
        ++at;
        peek();
        if (raw.escaped) {
            keyText = decoded(view(raw), true);
            out = keyText;
        } else {
            out = view(raw);
        }
        return true;
    }

    // A key of a skipped object, checked and passed over with its colon.
    bool skipKey() {
        Raw unused;
        if (peek() != '"' || !string(unused) || peek() != ':') return false;
        ++at;
        return true;
    }

    // Checks one value of any kind and passes over it.
    [[gnu::always_inline]] bool skipValue() {
        // Most values passed over are strings and numbers.
        if (const char c = peek(); c == '"') {
            Raw unused;
            return string(unused);
        } else if (c == '-' || isDigit(c)) {
            return number(nullptr);
        }
        return skipAnyValue();
    }

    // The same for any value, containers nested as deep as the text goes.
    [[gnu::noinline]] bool skipAnyValue() {
        open.clear();
        while (true) {
            const char c = peek();
            if (c == '{' || c == '[') {
                ++at;
                const char close = c == '{' ? '}' : ']';
                if (peek() != close) {
                    open.push_back(close);
                    if (close == '}' && !skipKey()) return false;
                    continue;
                }
                ++at;
            } else if (c == '"') {
                Raw unused;
                if (!string(unused)) return false;
            } else if (c == '-' || isDigit(c)) {
                if (!number(nullptr)) return false;
            } else if (c == 't') {
                if (!literal("true")) return false;
            } else if (c == 'f') {
                if (!literal("false")) return false;
            } else if (c == 'n') {
                if (!literal("null")) return false;
            } else {
                return false;
            }
            // The value is whole: close what it ends, then go on with the next member or element.
            while (true) {
                if (open.empty()) return true;
                const char after = peek();
                if (after == open.back()) {
                    ++at;
                    open.pop_back();
                    continue;
                }
                if (after != ',') return false;
                ++at;
                if (open.back() == '}' && !skipKey()) return false;
                break;
            }
        }
    }

    // ---- Tokens

    bool string(Raw& out) {
        // Most strings are plain text standing whole in the window.
        const char* const first = at + 1;
        const char* const quote = plainTextFrom(first);
        if (quote < end && *quote == '"') {
            out = Raw{position(first), static_cast<std::size_t>(quote - first), false};
            at = quote + 1;
            return true;
        }
        return stringAtLength(out);
    }

    // A string with escapes, non-ASCII text or the window's end in it, checked piece by piece.
    [[gnu::noinline]] bool stringAtLength(Raw& out) {
        ++at;
        const std::size_t start = position(at);
        bool escaped = false;
        while (true) {
            plainText();
            // While the window holds four more bytes, a two-byte escape or a whole character is checked
            // here; the rest (\u escapes, faults, the window's end) takes the careful way below.
            if (end - at >= 4) {
                const auto c = static_cast<unsigned char>(*at);
                if (c == '"') {
                    out = Raw{start, position(at) - start, escaped};
                    ++at;
                    return true;
                }
                if (c == '\\' && shortEscape(at[1])) {
                    escaped = true;
                    at += 2;
                    continue;
                }
                if (const int length = sequenceLength(c); length > 0 && wellFormed(at, length)) {
                    at += length;
                    continue;
                }
            }
            if (at >= end && !more()) return false;
            const auto c = static_cast<unsigned char>(*at);
            if (c == '"') {
                out = Raw{start, position(at) - start, escaped};
                ++at;
                return true;
            }
            if (c == '\\') {
                escaped = true;
                if (!escape()) return false;
            } else if (c < 0x20) {
                return false;
            } else if (c >= 0x80) {
                if (!utf8()) return false;
            } else {
                ++at;
            }
        }
    }

    // Passes over plain ASCII string text, thirty-two, sixteen or eight bytes at a time.
    void plainText() { at = plainTextFrom(at); }

    // Where plain ASCII string text from `next` stops, or a few bytes before the window's end.
    const char* plainTextFrom(const char* next) const {
#if defined(__SSE2__)
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        // Signed bytes: control bytes and every byte from 0x80 up are below a space.
        const __m128i space = _mm_set1_epi8(0x20);
        const auto stops = [&](const char* from) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(sixteen, quote), _mm_cmpeq_epi8(sixteen, backslash)),
                                                  _mm_cmplt_epi8(sixteen, space)));
        };
        // Most keys and many values end within sixteen bytes.
        if (end - next >= 16) {
            if (const int found = stops(next); found != 0) return next + __builtin_ctz(static_cast<unsigned>(found));
            next += 16;
        }
        while (end - next >= 32) {
            const int first = stops(next);
            const int second = stops(next + 16);
            if ((first | second) != 0) {
                const unsigned both = static_cast<unsigned>(first) | static_cast<unsigned>(second) << 16;
                return next + __builtin_ctz(both);
            }
            next += 32;
        }
        while (end - next >= 16) {
            if (const int found = stops(next); found != 0) {
                return next + __builtin_ctz(static_cast<unsigned>(found));
            }
            next += 16;
        }
#endif
        while (end - next >= 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, next, 8);
            if (special(eight)) break;
            next += 8;
        }
        return next;
    }

    bool hexDigits(int count) {
        if (!have(static_cast<std::size_t>(count))) return false;
        for (int digit = 0; digit < count; ++digit) {
            if (hexValue(at[digit]) < 0) return false;
        }
        return true;
    }

    // An escape at `at`; a high surrogate must be followed by an escaped low one, and a low one may not
    // stand alone.
    bool escape() {
        ++at;
        if (!have(1)) return false;
        const char kind = *at++;
        if (shortEscape(kind)) return true;
        if (kind != 'u' || !hexDigits(4)) return false;
        const char32_t scalar = hex4(at);
        at += 4;
        if (scalar >= 0xDC00 && scalar <= 0xDFFF) return false;
        if (scalar < 0xD800 || scalar > 0xDBFF) return true;
        if (!have(2) || at[0] != '\\' || at[1] != 'u') return false;
        at += 2;
        if (!hexDigits(4)) return false;
        const char32_t low = hex4(at);
        at += 4;
        return low >= 0xDC00 && low <= 0xDFFF;
    }

    // One well-formed UTF-8 sequence at `at`.
    bool utf8() {
        const int length = sequenceLength(static_cast<unsigned char>(*at));
        if (length == 0 || !have(static_cast<std::size_t>(length)) || !wellFormed(at, length)) return false;
        at += length;
        return true;
    }

    // A number; its value when asked for, as the listing reads integers: one that fits 64 signed bits,
    // none for a fraction, an exponent or a larger number. A number too large for a double is no JSON.
    bool number(std::optional<std::int64_t>* value) {
        // Most numbers are short integers standing whole in the window: up to 18 characters always fit.
        const char* digits = *at == '-' ? at + 1 : at;
        const char* stop = digits;
        while (stop < end && isDigit(*stop)) ++stop;
        if (stop < end && stop > digits && (*digits != '0' || stop - digits == 1) && *stop != '.' && *stop != 'e' && *stop != 'E' &&
            stop - at <= 18) {
            if (value != nullptr) {
                std::int64_t integer = 0;
                std::from_chars(at, stop, integer);
                *value = integer;
            }
            at = stop;
            return true;
        }
        return numberAtLength(value);
    }

    // A number with a fraction, an exponent, many digits or the window's end in it, or no number.
    [[gnu::noinline]] bool numberAtLength(std::optional<std::int64_t>* value) {
        // The number's text stays in the window until its value is read.
        const Hold hold(*this);
        const std::size_t first = position(at);
        if (*at == '-') ++at;
        if (!have(1) || !isDigit(*at)) return false;
        if (*at == '0') {
            ++at;
        } else {
            while (have(1) && isDigit(*at)) ++at;
        }
        bool whole = true;
        if (have(1) && *at == '.') {
            ++at;
            if (!have(1) || !isDigit(*at)) return false;
            while (have(1) && isDigit(*at)) ++at;
            whole = false;
        }
        if (have(1) && (*at == 'e' || *at == 'E')) {
            ++at;
            if (have(1) && (*at == '+' || *at == '-')) ++at;
            if (!have(1) || !isDigit(*at)) return false;
            while (have(1) && isDigit(*at)) ++at;
            whole = false;
        }
        const char* start = base + (first - basePosition);
        // Up to 18 digits always fit; a number only passed over needs no value.
        if (whole && value == nullptr && at - start <= 18) return true;
        if (whole) {
            std::int64_t integer = 0;
            const auto [stop, error] = std::from_chars(start, at, integer);
            if (error == std::errc() && stop == at) {
                if (value != nullptr) *value = integer;
                return true;
            }
            std::uint64_t unsignedInteger = 0;
            const auto [unsignedStop, unsignedError] = std::from_chars(start, at, unsignedInteger);
            if (unsignedError == std::errc() && unsignedStop == at) return true;
        }
        // Read as a double, as the document would hold it.
        const std::string token(start, at);
        return std::isfinite(std::strtod(token.c_str(), nullptr));
    }

    bool literal(std::string_view word) {
        if (!have(word.size()) || std::string_view(at, word.size()) != word) return false;
        at += word.size();
        return true;
    }

    // The next byte that is not white space, with `at` on it; NUL at the end, which starts no token.
    char peek() {
        whitespace();
        return at < end ? *at : '\0';
    }

    void whitespace() {
        // Sessions are written without white space: most tokens follow the one before at once.
        if (at < end && static_cast<unsigned char>(*at) > ' ') return;
        do {
            while (at < end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) ++at;
        } while (at == end && more());
    }

    // The text: its first byte in memory and that byte's position in the whole text, where the scanner
    // stands and where the text in memory ends.
    const char* base = nullptr;
    std::size_t basePosition = 0;
    const char* at = nullptr;
    const char* end = nullptr;
    // The earliest position still read, none when nothing is held.
    std::size_t held = kNone;
    // When the text comes from a decoder: it, the window of text and how much to ask for at a time.
    Lz4BlockStream* stream = nullptr;
    std::size_t piece = 0;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;
    std::string keyText;
    std::vector<char> open;
    std::vector<Entry> entries;
    std::optional<std::int64_t> index;
};

}  // namespace

std::optional<std::vector<SessionWindow>> FirefoxSessionReader::read(std::string_view json) {
    return Scanner(json).session();
}

std::optional<std::vector<SessionWindow>> FirefoxSessionReader::read(Lz4BlockStream& stream) {
    return read(stream, kPiece);
}

std::optional<std::vector<SessionWindow>> FirefoxSessionReader::read(Lz4BlockStream& stream, std::size_t piece) {
    Scanner scanner(stream, std::max<std::size_t>(piece, 1));
    auto windows = scanner.session();
    scanner.drain();
    return windows;
}

}  // namespace norvale
