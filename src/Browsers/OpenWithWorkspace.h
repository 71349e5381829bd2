#pragma once

#include "Browsers/BrowserSource.h"
#include "Runtime/Task.h"

#include <string>

namespace norvale {

// Opens one address in the browser installed at `applicationPath` through the workspace, with the
// default configuration (which also activates the browser), and waits for the workspace's answer. Text
// that is not a URL, the empty text included, is ignored without a failure; the workspace's error, such
// as an app that can't be launched, comes back as the failure. The sources that have no script of their
// own for opening a page (Arc, the WebKit family, the window-only browsers) all open this way.
Task<BrowserSource::Result<void>> openWithWorkspace(std::string address, std::string applicationPath);

}  // namespace norvale
