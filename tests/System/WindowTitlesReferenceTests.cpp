#include "System/WindowTitles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace norvale {
namespace {

using WindowTitles::ListedWindow;

// The pairing as first written: every listed window scores every accessibility window. The indexed
// pairing must pair exactly as this does.
std::map<std::int64_t, AXWindow> everyPair(const std::vector<ListedWindow>& listed, const std::vector<AXWindow>& with) {
    const auto distance = [](Rect a, Rect b) {
        a = a.standardized();
        b = b.standardized();
        return std::abs(a.minX() - b.minX()) + std::abs(a.minY() - b.minY()) + std::abs(a.size.width - b.size.width) +
               std::abs(a.size.height - b.size.height);
    };
    std::map<std::int64_t, AXWindow> paired;
    std::vector<bool> used(with.size(), false);
    for (const ListedWindow& window : listed) {
        std::optional<std::size_t> best;
        double bestScore = 0;
        for (std::size_t i = 0; i < with.size(); ++i) {
            if (used[i]) continue;
            const double d = distance(with[i].frame, window.frame);
            const bool near = d < 6;
            const bool titled = !window.activeTitle.empty() && WindowTitles::beginsWith(with[i].title, window.activeTitle);
            if (!near && !titled) continue;
            const double score = (titled ? 3.0 : 0.0) + (near ? 2.0 : 0.0) - d / 1000;
            if (!best || score > bestScore) {
                best = i;
                bestScore = score;
            }
        }
        if (!best) continue;
        used[*best] = true;
        paired.insert_or_assign(window.id, with[*best]);
    }
    return paired;
}

// Each listed id with the tree window it was paired with, by its element (a frame that is not a number is
// unequal to itself, so the windows themselves don't compare).
std::map<std::int64_t, std::uint64_t> nodes(const std::map<std::int64_t, AXWindow>& paired) {
    std::map<std::int64_t, std::uint64_t> out;
    for (const auto& [id, window] : paired) out.emplace(id, window.element.node);
    return out;
}

// Windows of every shape the pairing meets: titles equal, one the beginning of another, equal only under
// canonical equivalence or ill-formed; frames equal, a few points apart, at zero, turned inside out, far
// out or not a number.
class WindowMaker {
public:
    explicit WindowMaker(unsigned seed) : random(seed) {}

    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); }

    std::string title() {
        static constexpr std::array<std::string_view, 14> heads{
            "", "Inbox", "Inbox (2)", "Docs", "Caf\xC3\xA9", "Cafe\xCC\x81", "\xE2\x84\xAA" "elvin", "Kelvin", "a\r",
            "a\r\nb", "\xFF\xFE", "\xEF\xBF\xBD", "New Tab", "\xE6\x9D\xB1\xE4\xBA\xAC"};
        static constexpr std::array<std::string_view, 4> tails{"", " - Arc", " \xE2\x80\x94 Mozilla Firefox", "x"};
        return std::string(heads[pick(heads.size())]) + std::string(tails[pick(tails.size())]);
    }

    Rect frame() {
        switch (pick(12)) {
        case 0: return Rect{};
        case 1: return Rect{{std::numeric_limits<double>::quiet_NaN(), 0}, {800, 600}};
        case 2: return Rect{{1e300, -1e300}, {800, 600}};
        case 3: return Rect{{static_cast<double>(pick(3) * 800 + 800), 100}, {-800, 600}};
        default: {
            const double x = static_cast<double>(pick(3) * 800) + static_cast<double>(pick(9)) - 4 + 0.5 * static_cast<double>(pick(2));
            const double y = static_cast<double>(pick(2) * 600) + static_cast<double>(pick(7)) - 3;
            return Rect{{x, y}, {800 + static_cast<double>(pick(5)), 600}};
        }
        }
    }

    std::vector<ListedWindow> listed(std::size_t count) {
        std::vector<ListedWindow> windows;
        for (std::size_t i = 0; i < count; ++i) {
            windows.push_back(ListedWindow{.id = static_cast<std::int64_t>(pick(count + 2)), .frame = frame(), .activeTitle = title()});
        }
        return windows;
    }

    std::vector<AXWindow> tree(std::size_t count) {
        std::vector<AXWindow> windows;
        for (std::size_t i = 0; i < count; ++i) {
            windows.push_back(AXWindow{.element = {.pid = 7, .node = i + 1}, .title = title(), .frame = frame()});
        }
        return windows;
    }

private:
    std::mt19937 random;
};

TEST(WindowTitlesReference, PairsAsScoringEveryPairDoes) {
    WindowMaker maker(20261227);
    for (int round = 0; round < 3000; ++round) {
        const auto listed = maker.listed(maker.pick(14));
        const auto tree = maker.tree(maker.pick(14));
        ASSERT_EQ(nodes(WindowTitles::match(listed, tree)), nodes(everyPair(listed, tree))) << "round " << round;
    }
}

// A browser's many windows as they look: distinct page titles, the browser's suffix in the tree, frames
// cascaded a few points apart, some listed without a frame.
TEST(WindowTitlesReference, PairsManyRealLookingWindowsAsScoringEveryPairDoes) {
    WindowMaker maker(5);
    std::vector<ListedWindow> listed;
    std::vector<AXWindow> tree;
    for (std::size_t i = 0; i < 300; ++i) {
        const std::string page = "Page " + std::to_string(maker.pick(250)) + (maker.pick(4) == 0 ? " \xE2\x80\x94 Caf\xC3\xA9" : "");
        const Rect frame{{static_cast<double>(i % 40) * 4, static_cast<double>(i % 25) * 4}, {1200, 800}};
        listed.push_back(ListedWindow{.id = static_cast<std::int64_t>(i), .frame = maker.pick(3) == 0 ? Rect{} : frame, .activeTitle = page});
        tree.push_back(AXWindow{.element = {.pid = 7, .node = 300 - i}, .title = page + " - Arc", .frame = frame});
    }
    std::shuffle(tree.begin(), tree.end(), std::mt19937(9));
    EXPECT_EQ(nodes(WindowTitles::match(listed, tree)), nodes(everyPair(listed, tree)));
}

}  // namespace
}  // namespace norvale
