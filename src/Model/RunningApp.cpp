/*
 * Gives two processes that share a bundle identifier the same id.
 */
#include "Model/RunningApp.h"

namespace norvale {

std::string RunningApp::id() const { return bundleID ? *bundleID : std::to_string(pid); }

}  // namespace norvale
