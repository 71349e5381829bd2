#include "Foundation/KeptCopies.h"

#include "Foundation/Dates.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <system_error>
#include <tuple>

namespace norvale::KeptCopies {

namespace {

// "20260102T030405Z": the moment in UTC to the second, without separators, so it sorts as it reads.
std::string stamp(double now) {
    auto text = dates::iso8601(now);
    std::erase_if(text, [](char c) { return c == '-' || c == ':'; });
    return text;
}

// Where a copy stands among the copies of one original: an unstamped copy first, then by stamp and by the
// number after it (none is 1).
using Age = std::tuple<int, std::string, std::uint64_t>;

std::optional<Age> ageOf(std::string_view name, std::string_view original) {
    constexpr std::string_view kMark = ".unreadable";
    if (!name.starts_with(original)) return std::nullopt;
    name.remove_prefix(original.size());
    if (!name.starts_with(kMark)) return std::nullopt;
    name.remove_prefix(kMark.size());
    if (name.empty()) return Age{0, "", 0};
    if (!name.starts_with('-') || name.size() == 1) return std::nullopt;
    name.remove_prefix(1);
    auto dash = name.find('-');
    std::uint64_t number = 1;
    if (dash != std::string_view::npos) {
        auto digits = name.substr(dash + 1);
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error != std::errc{} || end != digits.data() + digits.size()) number = 1;
        else name = name.substr(0, dash);
    }
    return Age{1, std::string(name), number};
}

}  // namespace

Plan plan(std::string_view original, double now, std::span<const std::string> taken) {
    std::vector<std::pair<Age, std::string>> copies;
    for (const auto& name : taken) {
        if (auto age = ageOf(name, original)) copies.emplace_back(std::move(*age), name);
    }
    std::ranges::sort(copies);

    // Within one second the copies are told apart by a number after the stamp, one past the highest kept,
    // so a new copy always sorts after the older ones, even once the first of them was dropped.
    const std::string moment = stamp(now);
    const std::string base = fmt::format("{}.unreadable-{}", original, moment);
    std::uint64_t highest = 0;
    for (const auto& [age, name] : copies)
        if (std::get<1>(age) == moment) highest = std::max(highest, std::get<2>(age));
    auto numbered = [&](std::uint64_t number) { return number == 1 ? base : fmt::format("{}-{}", base, number); };
    const std::set<std::string_view> used(taken.begin(), taken.end());
    std::uint64_t number = highest + 1;
    Plan result{.name = numbered(number), .dropped = {}};
    while (used.contains(result.name)) result.name = numbered(++number);

    const std::size_t excess = copies.size() + 1 > kMax ? copies.size() + 1 - kMax : 0;
    for (std::size_t index = 0; index < excess; ++index) result.dropped.push_back(copies[index].second);
    return result;
}

std::expected<Plan, FileFailure> keepFile(const std::string& path, std::span<const std::uint8_t> bytes, double now) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string original(files::lastComponent(path));
    std::vector<std::string> names;
    if (auto entries = files::list(folder)) {
        for (auto& entry : *entries) names.push_back(std::move(entry.name));
    }
    Plan kept = plan(original, now, names);
    if (auto written = files::writeAtomically(files::joined(folder, kept.name), bytes); !written) {
        return std::unexpected(written.error());
    }
    for (const auto& name : kept.dropped) {
        std::error_code ignored;
        std::filesystem::remove(files::joined(folder, name), ignored);
    }
    return kept;
}

}  // namespace norvale::KeptCopies
