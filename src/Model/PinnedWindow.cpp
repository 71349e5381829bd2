/*
 * Hashes a pinned window and its frame by folding their fields one after another into a running
 * seed. The fields are the ones the defaulted equality compares; one taken out of that comparison
 * must leave the hash too, or equal windows could hash differently.
 */
#include "Model/PinnedWindow.h"

#include "Tab/Hashing.h"

std::size_t std::hash<norvale::PinnedWindow::Frame>::operator()(
    const norvale::PinnedWindow::Frame& frame) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, frame.x);
    norvale::detail::hashInto(seed, frame.y);
    norvale::detail::hashInto(seed, frame.width);
    norvale::detail::hashInto(seed, frame.height);
    return seed;
}

std::size_t std::hash<norvale::PinnedWindow>::operator()(const norvale::PinnedWindow& window) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, window.key);
    norvale::detail::hashInto(seed, window.pid);
    norvale::detail::hashInto(seed, window.windowID);
    norvale::detail::hashInto(seed, window.browserWindowID);
    norvale::detail::hashInto(seed, window.appName);
    norvale::detail::hashInto(seed, window.isBrowserWindow);
    for (const auto& url : window.urls) norvale::detail::hashInto(seed, url);
    // The count marks where the URLs end, so lists of different lengths feed different values into
    // the seed.
    norvale::detail::hashInto(seed, window.urls.size());
    norvale::detail::hashInto(seed, window.frontURL);
    norvale::detail::hashInto(seed, window.frame);
    norvale::detail::hashInto(seed, window.missing);
    return seed;
}
