#pragma once

// The program's version and build as its bundle gives them, "–" when the bundle has none.

#include <string>

namespace norvale::BundleVersion {

// "CFBundleShortVersionString".
std::string version();
// "CFBundleVersion".
std::string build();

}  // namespace norvale::BundleVersion
