#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace norvale::JoinedText {

// Several parts of one line of the panel (a row's detail, a section header, the bottom bar's count)
// joined with " · ". An empty part is left out together with its separator, so a missing profile name
// never shows as two dots side by side.
std::string join(std::initializer_list<std::string_view> parts);
std::string join(const std::vector<std::string>& parts);
// Every part given, an empty one with its separator too, for lines whose parts are there or not by rule.
std::string joinEvery(const std::vector<std::string>& parts);

}  // namespace norvale::JoinedText
