#pragma once

// A picture of what the program has on screen: every visible window of the program drawn where it stands,
// over a plain desktop the size of the (simulated) main screen, written as a PNG file. Staged runs without a display
// take one after each step.

#include <expected>
#include <filesystem>
#include <string>

namespace norvale {

class ScreenPicture {
public:
    // Writes the picture to `file`; what went wrong, when the file could not be written.
    static std::expected<void, std::string> write(const std::filesystem::path& file);
};

}  // namespace norvale
