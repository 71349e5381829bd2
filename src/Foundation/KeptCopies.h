#pragma once

// Copies of stored data the program could not read, kept beside the original before anything replaces
// it, so that a list damaged by a hand edit or written by another version is never lost outright. Each
// copy is named after its original and the moment it was kept, "pins.unreadable-20260102T030405Z", with
// "-2", "-3", ... after the stamp when that name is taken: a second damaged start, even within the same
// second, keeps its copy beside the first. At most `kMax` copies of one original are kept; the oldest go
// first, so damage at every start cannot fill the store.

#include "Foundation/Files.h"

#include <cstddef>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace norvale::KeptCopies {

inline constexpr std::size_t kMax = 5;

struct Plan {
    std::string name;                  // the new copy's name
    std::vector<std::string> dropped;  // older copies to remove, oldest first
};

// The new copy of `original` kept at `now` (seconds since 1970) and the copies to drop. `taken` holds
// every name beside the original (a domain's keys, a folder's files); only copies of `original` count:
// its name followed by ".unreadable-" and a stamp, or by ".unreadable" alone, an earlier version's single
// copy, which counts as the oldest. The new copy is never among those dropped.
Plan plan(std::string_view original, double now, std::span<const std::string> taken);

// Keeps `bytes` as a copy of the file at `path`, in its folder, and removes the older copies the plan
// drops. A copy that can't be written is a failure and nothing is removed.
std::expected<Plan, FileFailure> keepFile(const std::string& path, std::span<const std::uint8_t> bytes, double now);

}  // namespace norvale::KeptCopies
