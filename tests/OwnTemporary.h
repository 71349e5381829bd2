#pragma once

// A place under the temporary folder that belongs to the running test process alone. Test programs run
// side by side (each test in a process of its own, and each program whole), so a fixed name would be
// written by two of them at once.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

namespace norvale {

// `name` inside this process's own folder, which is made when missing.
inline std::filesystem::path ownTemporary(std::string_view name) {
    const auto folder = std::filesystem::path(::testing::TempDir()) / ("norvale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / name;
}

}  // namespace norvale
