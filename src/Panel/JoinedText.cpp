/*
 * Builds dot-separated lines, either skipping empty parts or keeping their places.
 */
#include "Panel/JoinedText.h"

namespace norvale::JoinedText {

namespace {

template <typename Parts>
std::string joined(const Parts& parts) {
    std::string line;
    for (std::string_view part : parts) {
        if (part.empty()) continue;
        // Tests the line, not the index, so a skipped first part leaves no leading dot: "", "a",
        // "b" gives "a · b".
        if (!line.empty()) line += " \u00B7 ";
        line += part;
    }
    return line;
}

}  // namespace

std::string join(std::initializer_list<std::string_view> parts) { return joined(parts); }

std::string join(const std::vector<std::string>& parts) { return joined(parts); }

std::string joinEvery(const std::vector<std::string>& parts) {
    std::string line;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        // Goes by index, since an empty first part still gets its separator: "", "a" gives " · a".
        if (index > 0) line += " \u00B7 ";
        line += parts[index];
    }
    return line;
}

}  // namespace norvale::JoinedText
