#pragma once

// Dates are wall-clock seconds since 1970 (the `MainLoop::now` scale). The platform counts from its own
// reference date, 2001-01-01 00:00:00 UTC, in values it stores; these convert both ways.

#include <optional>
#include <string>
#include <string_view>

namespace norvale::dates {

// Seconds from 1970-01-01 to 2001-01-01, both UTC.
inline constexpr double referenceDateOffset = 978307200;

inline double sinceReferenceDate(double date) { return date - referenceDateOffset; }
inline double fromReferenceDate(double seconds) { return seconds + referenceDateOffset; }

// "2026-12-21T02:00:00Z": UTC, the fraction of a second dropped.
std::string iso8601(double date);
// Reads exactly that form; absent for any other text or an impossible date.
std::optional<double> parseIso8601(std::string_view text);

// How far `date` lies from `now` in words, naming the nearest days and periods where the language has a
// name for them ("yesterday", "last week", "in 2 hours", "2 minutes ago"). The largest calendar unit
// that differs is used, counted in the system's time zone.
std::string relativeText(double date, double now, std::string_view locale = "en");

}  // namespace norvale::dates
