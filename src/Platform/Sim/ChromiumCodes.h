#pragma once

// The four-character codes of the simulated Chromium browsers' scripting dictionary: the classes and
// properties of windows and tabs, and the forms of object specifiers they answer.

#include "Platform/AEDesc.h"

namespace norvale::sim::chromium_codes {

inline constexpr FourCharCode classWindow = fourCharCode("cwin");
inline constexpr FourCharCode classTab = fourCharCode("CrTb");
inline constexpr FourCharCode propID = fourCharCode("ID  ");
inline constexpr FourCharCode propBounds = fourCharCode("pbnd");
inline constexpr FourCharCode propName = fourCharCode("pnam");
inline constexpr FourCharCode propActiveIndex = fourCharCode("acTI");
inline constexpr FourCharCode propActiveTab = fourCharCode("acTa");
inline constexpr FourCharCode propMode = fourCharCode("mode");
inline constexpr FourCharCode propIndex = fourCharCode("pidx");
inline constexpr FourCharCode propURL = fourCharCode("URL ");
inline constexpr FourCharCode propLoading = fourCharCode("CrLd");
inline constexpr FourCharCode formIndex = fourCharCode("indx");
inline constexpr FourCharCode formID = fourCharCode("ID  ");
inline constexpr FourCharCode formProperty = fourCharCode("prop");
inline constexpr FourCharCode ordinalAll = fourCharCode("all ");

}  // namespace norvale::sim::chromium_codes
