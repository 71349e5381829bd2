#pragma once

// The program's picture source: the windows the screen-capture service lists, each request paired with
// the window it means, captured at the size it will be shown, at most six at a time.

#include "Platform/ScreenCapture.h"
#include "Switcher/PictureCandidate.h"
#include "Switcher/PictureSource.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace norvale {

class ScreenPictureSource : public PictureSource {
public:
    // How many captures run at once.
    static constexpr int kCapturesAtOnce = 6;

    Task<void> pictures(std::vector<PictureRequest> requests, Size size, Each each, CancelToken cancelled) override;

    // Pairs requests with capturable windows: by window number, then by title, then by frame; no window
    // is given to two requests. Keyed by request key.
    static std::map<std::string, std::uint32_t> assign(const std::vector<PictureRequest>& requests,
                                                       const std::vector<PictureCandidate>& candidates);

    // The capture of a `window` points large that fits in `size` pixels, keeping the window's proportions
    // and enlarging it at most twice; nothing for a window under one point either way.
    static std::optional<CaptureConfiguration> configuration(Size window, Size size);
};

}  // namespace norvale
