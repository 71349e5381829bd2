#pragma once

// Screen capture on the simulated Mac. The shareable windows are the desktop's windows as they stand;
// a capture is a picture drawn from the window: filled with a colour that follows from its title (so two
// windows of different titles look different), a lighter title bar across the top, and the title as the
// picture's name. The permission, failures and the pace of captures are the test's to set: captures can
// be held until released, all at once or one at a time, to see how many a caller runs at once, and more
// than `limit` at once fail. A held capture of a test loop's background job parks, so the loop goes on.

#include "Platform/ScreenCapture.h"
#include "Runtime/Hold.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>

namespace norvale::sim {

class SimDesktop;

class SimScreenCapture : public ScreenCapture {
public:
    explicit SimScreenCapture(SimDesktop& desktop);
    ~SimScreenCapture() override;

    bool preflight() const override;
    bool request() override;
    std::expected<std::vector<ShareableWindow>, CaptureError> shareableWindows(bool excludeDesktopWindows,
                                                                              bool onScreenWindowsOnly) override;
    std::expected<Image, CaptureError> captureWindow(std::uint32_t windowID,
                                                     const CaptureConfiguration& configuration) override;

    void setAllowed(bool allowed);
    // What the user answers when `request` asks.
    void setGrantsOnRequest(bool grants);
    bool requestShown() const;
    // Listing fails with `error` until cleared.
    void setListingFailure(std::optional<CaptureError> error);
    void failCaptures(std::uint32_t windowID);
    // Captures started from now on wait until `releaseCaptures`.
    void holdCaptures();
    void releaseCaptures();
    // Lets the capture held longest go on; false when none is held.
    bool releaseCapture();
    void setLimit(int captures);
    // The most captures that were under way at once.
    int peakInFlight() const;
    int inFlight() const;
    // Every call of `shareableWindows` and of `captureWindow` so far, answered or refused.
    int listingsAsked() const;
    int capturesAsked() const;
    // Waits (in real time, up to `realLimit` seconds) until `count` captures are under way.
    bool waitForInFlight(int count, double realLimit = 5.0) const;

    // The colour a window with this title is drawn in.
    static std::uint32_t colourFor(std::string_view title);

private:
    SimDesktop& desktop;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool allowed = false;
    bool grantsOnRequest = false;
    bool asked = false;
    std::optional<CaptureError> listingFailure;
    std::set<std::uint32_t> failing;
    bool holding = false;
    std::deque<std::shared_ptr<Hold>> held;  // in the order the captures started
    bool closing = false;
    int limit = 6;
    int running = 0;
    int peak = 0;
    int listings = 0;
    int captures = 0;
};

}  // namespace norvale::sim
