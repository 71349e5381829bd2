#pragma once

// A picture of what the program has on screen: a plain desktop over the program's screens (the simulated
// Mac's), and on it every visible window of the program where the program placed it, cut to its shape,
// back to front in the order the windows stand, written as a PNG file. Staged runs without a display take
// one after each step.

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
