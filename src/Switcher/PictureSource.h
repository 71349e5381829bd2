#pragma once

#include "Platform/Geometry.h"
#include "Runtime/Task.h"
#include "Switcher/PictureRequest.h"
#include "Switcher/WindowPicture.h"

#include <functional>
#include <string>
#include <vector>

namespace norvale {

// Where the picture cache's pictures come from.
class PictureSource {
public:
    using Each = std::function<void(const std::string& key, WindowPicture picture)>;

    virtual ~PictureSource() = default;

    // Takes pictures of the requested windows, each no larger than `size` (pixels), and hands each one to
    // `each` on the main loop under its request's key, in any order. Ends when all its work has ended, or
    // has been given up once `cancelled` is set: no capture starts after that and no picture is handed on.
    // Reports no failures; a window it cannot take gets no call.
    virtual Task<void> pictures(std::vector<PictureRequest> requests, Size size, Each each, CancelToken cancelled) = 0;
};

}  // namespace norvale
