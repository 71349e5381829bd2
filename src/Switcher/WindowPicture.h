#pragma once

#include "Platform/Image.h"

#include <memory>

namespace norvale {

// One picture of a window. Shared, not copied: a picture runs to hundreds of kilobytes and is read by
// every redraw of its card.
struct WindowPicture {
    std::shared_ptr<const Image> image;
};

}  // namespace norvale
