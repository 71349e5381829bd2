#include "Switcher/WindowPictures.h"

#include "System/CheckRun.h"

namespace norvale {

WindowPictures& WindowPictures::shared() {
    static WindowPictures pictures;
    return pictures;
}

WindowPictures::WindowPictures() : allowed(CheckRun::picturesAllowed) {}

}  // namespace norvale
