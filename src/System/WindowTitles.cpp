#include "System/WindowTitles.h"

#include "Foundation/Text.h"
#include "Platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <optional>
#include <string_view>
#include <vector>

namespace norvale::WindowTitles {

namespace {

double distance(Rect a, Rect b) {
    a = a.standardized();
    b = b.standardized();
    return std::abs(a.minX() - b.minX()) + std::abs(a.minY() - b.minY()) +
           std::abs(a.size.width - b.size.width) + std::abs(a.size.height - b.size.height);
}

// A text with its character boundaries, found once however often it is compared.
struct Characters {
    explicit Characters(std::string_view whole) : text(whole), bounds(text::characterBoundaries(whole)) {}

    // The boundaries end with the text's size, so they hold one more entry than the text has characters.
    std::size_t count() const { return bounds.size() - 1; }
    std::string_view at(std::size_t i) const { return text.substr(bounds[i], bounds[i + 1] - bounds[i]); }

    std::string_view text;
    std::vector<std::size_t> bounds;
};

bool isASCII(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Canonical equality of two characters, with the byte checks that decide it alone first: the same bytes
// are always equal, and ASCII is its own canonical form, so two different ASCII characters never are.
// Outside ASCII different bytes may still be equal ("é" as one scalar or as two, the Kelvin sign and "K",
// any two ill-formed sequences, which both read as U+FFFD), so those go to the full comparison.
bool sameCharacter(std::string_view left, std::string_view right) {
    if (left == right) return true;
    if (isASCII(left) && isASCII(right)) return false;
    return text::canonicallyEqual(left, right);
}

bool beginsWith(const Characters& text, const Characters& head) {
    if (head.count() > text.count()) return false;
    for (std::size_t i = 0; i < head.count(); ++i) {
        if (!sameCharacter(text.at(i), head.at(i))) return false;
    }
    return true;
}

// Pairing by frame and title.
//
// A browser's frame and the tree's frame of the same window agree to within rounding, so an accessibility
// window is "near" a listed one when the four differences of origin and size add up to less than 6
// points. It is "titled" when its title begins with the listed window's active tab title (browsers add
// their own suffix, " - Google Chrome"); an empty active title tells nothing and is never titled. Only a
// near or titled window is a candidate, scored
//
//     (3 if titled) + (2 if near) - d / 1000
//
// so the bands are near and titled (above 4.994), titled only (at most 2.994) and near only (above
// 1.994), and within a band the closer frame wins. A titled-only window beats a near-only one unless it
// lies 1000 points further off. Listed windows take their pick greedily in the caller's order, each
// accessibility window at most once, so an earlier listed window keeps its pick even when a later one
// would fit it better; equal scores keep the earlier accessibility window. A listed window without a
// frame (the zero rectangle) is in effect paired by title alone, and among equal titles the window whose
// origin and size lie closest to zero wins.
//
//   listed  (0,0 800x600) "Inbox"     tree  A (2,1 800x600) "Inbox - Mail"  d 3: 5 - 0.003 = 4.997
//                                           B (0,0 800x600) "Docs"          d 0: 2 - 0     = 2
//
// Scoring every listed window against every accessibility window is quadratic in windows, so the pairing
// scores only the candidates, found through two indexes: the titles by each of their beginnings, and the
// frames by where they lie. Each title is cut into characters once per pairing rather than once per pair.
std::optional<double> score(const ListedWindow& listed, const Characters& listedTitle, const AXWindow& window,
                            const Characters& windowTitle) {
    double d = distance(window.frame, listed.frame);
    bool near = d < 6;
    bool titled = !listed.activeTitle.empty() && beginsWith(windowTitle, listedTitle);
    if (!near && !titled) return std::nullopt;
    return (titled ? 3.0 : 0.0) + (near ? 2.0 : 0.0) - d / 1000;
}

// The accessibility windows by the beginnings of their titles that are listed titles, whole characters at a
// time, each beginning hashed from its characters as canonical equivalence sees them (see `sameCharacter`:
// ASCII as it is, any other character composed). A listed title finds the windows whose title may begin
// with it; a clash of hashes only adds a candidate, which the score then refuses.
class TitleBeginnings {
public:
    TitleBeginnings(const std::vector<Characters>& titles, const std::vector<Characters>& heads) {
        std::size_t longest = 0;
        for (const Characters& head : heads) {
            headHashes.push_back(hashed(head, head.count()));
            longest = std::max(longest, head.count());
        }
        std::ranges::sort(headHashes);
        for (std::size_t window = 0; window < titles.size(); ++window) {
            std::uint64_t hash = kSeed;
            const std::size_t count = std::min(titles[window].count(), longest);
            for (std::size_t i = 0; i < count; ++i) {
                hash = mixed(hash, titles[window].at(i));
                if (std::ranges::binary_search(headHashes, hash)) beginnings.emplace_back(hash, window);
            }
        }
        std::ranges::sort(beginnings);
    }

    void add(const Characters& head, std::vector<std::size_t>& candidates) const {
        const std::uint64_t hash = hashed(head, head.count());
        auto from = std::ranges::lower_bound(beginnings, std::pair{hash, std::size_t{0}});
        for (; from != beginnings.end() && from->first == hash; ++from) candidates.push_back(from->second);
    }

private:
    static constexpr std::uint64_t kSeed = 0xcbf29ce484222325ULL;

    static std::uint64_t hashed(const Characters& text, std::size_t count) {
        std::uint64_t hash = kSeed;
        for (std::size_t i = 0; i < count; ++i) hash = mixed(hash, text.at(i));
        return hash;
    }

    // FNV-1a over the character's bytes and a byte that no character holds, so that the bounds count.
    static std::uint64_t mixed(std::uint64_t hash, std::string_view character) {
        const auto bytes = [&hash](std::string_view key) {
            for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
        };
        if (isASCII(character)) {
            bytes(character);
        } else {
            bytes(text::composed(character));
        }
        return (hash ^ 0xFF) * 0x100000001b3ULL;
    }

    std::vector<std::uint64_t> headHashes;
    std::vector<std::pair<std::uint64_t, std::size_t>> beginnings;
};

// The accessibility windows by the square of kSide points their frame's origin lies in. A near window's
// origin lies less than 6 points from the listed one's on each axis, so only the squares around it can hold
// one; a frame too far out or not a number for a square is a candidate everywhere, as is every window
// when the listed frame is.
class FramePlaces {
public:
    explicit FramePlaces(const std::vector<AXWindow>& windows) : count(windows.size()) {
        for (std::size_t window = 0; window < windows.size(); ++window) {
            const Rect frame = windows[window].frame.standardized();
            if (const auto square = squareOf(frame.minX(), frame.minY())) {
                squares.emplace_back(*square, window);
            } else {
                everywhere.push_back(window);
            }
        }
        std::ranges::sort(squares);
    }

    void addNear(Rect listed, std::vector<std::size_t>& candidates) const {
        listed = listed.standardized();
        const auto low = squareOf(listed.minX() - kReach, listed.minY() - kReach);
        const auto high = squareOf(listed.minX() + kReach, listed.minY() + kReach);
        if (!low || !high) {
            for (std::size_t window = 0; window < count; ++window) candidates.push_back(window);
            return;
        }
        candidates.insert(candidates.end(), everywhere.begin(), everywhere.end());
        for (std::int64_t x = low->first; x <= high->first; ++x) {
            for (std::int64_t y = low->second; y <= high->second; ++y) {
                auto from = std::ranges::lower_bound(squares, std::pair{std::pair{x, y}, std::size_t{0}});
                for (; from != squares.end() && from->first == std::pair{x, y}; ++from) candidates.push_back(from->second);
            }
        }
    }

private:
    static constexpr double kSide = 6;
    // Beyond the 6 points of nearness, so that rounding in the distance never leaves a near window out.
    static constexpr double kReach = 7;
    static constexpr double kFarthest = 1e15;

    using Square = std::pair<std::int64_t, std::int64_t>;

    static std::optional<Square> squareOf(double x, double y) {
        if (!(std::abs(x) < kFarthest) || !(std::abs(y) < kFarthest)) return std::nullopt;
        return Square{static_cast<std::int64_t>(std::floor(x / kSide)), static_cast<std::int64_t>(std::floor(y / kSide))};
    }

    std::size_t count;
    std::vector<std::pair<Square, std::size_t>> squares;
    std::vector<std::size_t> everywhere;
};

// Reads an attribute of a given kind; anything else (a failure, a time-out, another kind) gives nullopt.
template <typename Value>
std::optional<Value> read(Accessibility& accessibility, AXElement element, const char* name) {
    auto value = accessibility.attribute(element, name);
    if (!value) return std::nullopt;
    if (auto* typed = std::get_if<Value>(&*value)) return *typed;
    return std::nullopt;
}

}  // namespace

std::vector<AXWindow> windows(int pid, float timeout) {
    Accessibility& accessibility = platform::accessibility();
    if (!accessibility.isProcessTrusted()) return {};
    AXElement application = accessibility.applicationElement(pid);
    // The time-out goes on every element before its first read, so one app that doesn't answer costs at
    // most one time-out for the list and three per window.
    accessibility.setMessagingTimeout(application, timeout);
    auto elements = read<std::vector<AXElement>>(accessibility, application, ax::windows);
    if (!elements) return {};

    std::vector<AXWindow> found;
    found.reserve(elements->size());
    for (AXElement element : *elements) {
        accessibility.setMessagingTimeout(element, timeout);
        auto title = read<std::string>(accessibility, element, ax::title);
        auto position = read<Point>(accessibility, element, ax::position);
        auto size = read<Size>(accessibility, element, ax::size);
        found.push_back(AXWindow{
            .element = element,
            .title = title.value_or(""),
            .frame = Rect{position.value_or(Point{}), size.value_or(Size{})},
        });
    }
    return found;
}

std::map<std::int64_t, AXWindow> match(const std::vector<ListedWindow>& listed, const std::vector<AXWindow>& with) {
    std::vector<Characters> titles;
    titles.reserve(with.size());
    for (const AXWindow& window : with) titles.emplace_back(window.title);
    std::vector<Characters> activeTitles;
    activeTitles.reserve(listed.size());
    for (const ListedWindow& window : listed) activeTitles.emplace_back(window.activeTitle);
    const TitleBeginnings beginnings(titles, activeTitles);
    const FramePlaces places(with);

    std::map<std::int64_t, AXWindow> paired;
    std::vector<bool> used(with.size(), false);
    std::vector<std::size_t> candidates;
    for (std::size_t position = 0; position < listed.size(); ++position) {
        const ListedWindow& window = listed[position];
        const Characters& activeTitle = activeTitles[position];
        candidates.clear();
        if (!window.activeTitle.empty()) beginnings.add(activeTitle, candidates);
        places.addNear(window.frame, candidates);
        // In the accessibility windows' order, so that equal scores keep the earlier one.
        std::ranges::sort(candidates);
        const auto repeated = std::ranges::unique(candidates);
        candidates.erase(repeated.begin(), repeated.end());

        std::optional<std::size_t> best;
        double bestScore = 0;
        for (const std::size_t i : candidates) {
            if (used[i]) continue;
            auto candidate = score(window, activeTitle, with[i], titles[i]);
            if (!candidate) continue;
            if (!best || *candidate > bestScore) {
                best = i;
                bestScore = *candidate;
            }
        }
        if (!best) continue;
        used[*best] = true;
        paired.insert_or_assign(window.id, with[*best]);
    }
    return paired;
}

bool beginsWith(std::string_view text, std::string_view head) {
    return beginsWith(Characters(text), Characters(head));
}

}  // namespace norvale::WindowTitles
