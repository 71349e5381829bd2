/*
 * Looks the key up in the bundle's information on each call; a value that isn't a string gets the
 * same dash as a missing key.
 */
#include "Settings/BundleVersion.h"

#include "Platform/Platform.h"
#include "Platform/SystemInfo.h"

namespace norvale::BundleVersion {

namespace {

std::string bundleText(const char* key) {
    const auto info = platform::systemInfo().bundleInfo();
    const auto found = info.find(key);
    const std::string* text = found == info.end() ? nullptr : found->second.string();
    return text ? *text : "\u2013";
}

}  // namespace

std::string version() { return bundleText("CFBundleShortVersionString"); }
std::string build() { return bundleText("CFBundleVersion"); }

}  // namespace norvale::BundleVersion
