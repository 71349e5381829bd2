#pragma once

// A browser source reads and drives one running browser. The tab store keeps one source per bundle
// identifier and picks its class by the browser's family; every source offers the operations below, used
// on the main thread only. The asynchronous ones suspend while scripts, Apple events or files are worked
// on elsewhere and resume on the main thread.

#include "Browsers/Capabilities.h"
#include "Browsers/FolderBacked.h"
#include "Browsers/ScriptRunner.h"
#include "Browsers/ScriptValue.h"
#include "Browsers/SourceFailure.h"
#include "Tab/BrowserKind.h"
#include "Tab/BrowserTab.h"
#include "Tab/Profile.h"
#include "Platform/Geometry.h"
#include "Platform/Workspace.h"
#include "Runtime/Task.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

class BrowserSource {
public:
    template <typename T>
    using Result = std::expected<T, SourceFailure>;

    virtual ~BrowserSource() = default;

    // The browser this source reads; fixed for the source's life.
    virtual const BrowserKind& kind() const = 0;
    virtual Capabilities capabilities() const = 0;

    // The browser's profiles as far as the source knows them now, in the source's own order.
    virtual std::vector<Profile> profiles() = 0;

    // Every tab of every window the source can read. A failure means the browser could not be read this
    // time; the tab store shows a problem line for it and leaves its tabs out until a later read works.
    virtual Task<Result<std::vector<BrowserTab>>> tabs() = 0;
    // The active tab of the browser's front window; none when there is none or the source can't tell.
    virtual Task<Result<std::optional<BrowserTab>>> frontTab() = 0;

    // Selects the tab in its window, brings the window to the front of the browser's windows, activates
    // the browser and raises the window. A browser that isn't running fails, naming it.
    virtual Task<Result<void>> activate(BrowserTab tab) = 0;
    // Brings the window to the front and raises it without changing its selected tab; a browser that
    // isn't running fails, naming it. The tab store passes `raising` in the context so that the raw
    // events travel on the raise queue.
    virtual Task<Result<void>> raise(std::int64_t windowID, ScriptRunner::Context context) = 0;
    // Closes the tab; a source that can't fails with a message that names the browser.
    virtual Task<Result<void>> close(BrowserTab tab) = 0;
    // Opens the address in the browser, in the profile when one is given; a browser the Mac doesn't have
    // fails, naming it.
    virtual Task<Result<void>> open(std::string address, std::optional<Profile> profile) = 0;
    virtual Task<Result<void>> closeWindow(std::int64_t windowID) = 0;
    // Opens a new window holding the addresses, selects the one at `activeIndex` (from 0), places the
    // window at the frame and names it when the source can; gives the new window's id when it can tell.
    virtual Task<Result<std::optional<std::int64_t>>> openWindow(std::vector<std::string> addresses,
                                                                 std::optional<Profile> profile,
                                                                 std::int64_t activeIndex, std::optional<Rect> frame,
                                                                 std::optional<std::string> name) = 0;

    // The window's frame as the source saw it at its last listing; none when it has none.
    virtual std::optional<Rect> lastFrame(std::int64_t windowID) const = 0;

    // The source's side that reads profiles from the browser's data folder, for a source whose profiles
    // live there; none for the others.
    virtual FolderBacked* folderBacked() { return nullptr; }

    // Shared operations.

    // The browser's running application: among the live processes with the kind's bundle identifier, the
    // first regular one, else the first; none when none runs. Main thread only.
    std::optional<RunningApplication> runningApp() const;
    // The running application, or the failure that says the browser has quit: a tab or window of a
    // browser that isn't running can't be brought forward.
    Result<RunningApplication> running() const;
    // The path of the browser's application, or the failure that says the Mac doesn't have it: nothing
    // can open there.
    Result<std::string> application() const;

    // Raises the window above other apps' windows through the accessibility tree, on the "Raise" queue,
    // and returns at once. The window is found by pairing the id, the frame (the zero rectangle when
    // none) and the active tab's title with the app's accessibility windows; nothing happens when the
    // browser doesn't run or no window pairs, and nothing is reported back.
    void raiseWindow(std::int64_t windowID, std::optional<Rect> frame, std::string activeTitle) const;

    // Yields the program's activation to the browser's running application, which is then asked to
    // activate; nothing happens when the browser doesn't run.
    void bringForward() const;
};

// A browser's bounds list {x1, y1, x2, y2} as a frame with origin (x1, y1), width x2 - x1 and height
// y2 - y1, in the browser's coordinates. Only the list's integer readings count; anything but exactly
// four of them gives the zero rectangle.
Rect frameFromBounds(const ScriptValue& bounds);

}  // namespace norvale
