#pragma once

// The keystrokes macOS itself holds right now, so that a shortcut being recorded can be flagged as one
// the system already uses. Read from the system's symbolic hot-key preferences, plus eleven well-known
// system shortcuts that those preferences leave out until the user changes them.

#include "Foundation/PlistValue.h"
#include "System/Hotkey.h"

#include <array>
#include <optional>
#include <set>
#include <utility>

namespace norvale::SystemShortcuts {

inline constexpr const char* domainName = "com.apple.symbolichotkeys";
inline constexpr const char* symbolicHotKeysKey = "AppleSymbolicHotKeys";

// Symbolic hot-key id and the keystroke macOS uses for it while the user hasn't changed it.
inline constexpr std::array<std::pair<int, Hotkey>, 11> defaults{{
    {60, Hotkey{49, Hotkey::control}},                    // previous input source
    {61, Hotkey{49, Hotkey::control | Hotkey::option}},   // next input source
    {64, Hotkey{49, Hotkey::command}},                    // Spotlight
    {65, Hotkey{49, Hotkey::command | Hotkey::option}},   // Finder search window
    {32, Hotkey{126, Hotkey::control}},                   // Mission Control
    {33, Hotkey{125, Hotkey::control}},                   // application windows
    {79, Hotkey{123, Hotkey::control}},                   // move left a space
    {81, Hotkey{124, Hotkey::control}},                   // move right a space
    {28, Hotkey{20, Hotkey::shift | Hotkey::command}},    // picture of the screen
    {30, Hotkey{21, Hotkey::shift | Hotkey::command}},    // picture of an area
    {184, Hotkey{23, Hotkey::shift | Hotkey::command}},   // screenshot and recording options
}};

// What macOS holds now, read afresh from its preferences on every call.
std::set<Hotkey> taken();

// The same from a value stored under "AppleSymbolicHotKeys" (none when the domain or key is missing).
// Malformed data never fails: a value of another shape counts as no entries, a bad entry is skipped.
std::set<Hotkey> taken(const std::optional<PlistValue>& symbolicHotKeys);

}  // namespace norvale::SystemShortcuts
