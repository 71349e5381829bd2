#pragma once

// The pictures of windows that the window switcher shows: a small one for each card, kept between
// openings, and up to two large ones for the zoom view. Also whether pictures may be taken at all (the
// screen-capture permission as the program sees it), and under what name the system lists that permission.
//
// Pictures are taken in rounds. A new round replaces the one running, and a picture counts only when the
// round that asked for it is still the current one when it arrives: the round numbers alone decide,
// nothing is locked. Main loop only.

#include "Platform/Geometry.h"
#include "Runtime/Log.h"
#include "Runtime/Observed.h"
#include "Runtime/Task.h"
#include "Switcher/PictureRequest.h"
#include "Switcher/PictureSource.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace norvale {

class WindowPictures {
public:
    using Pictures = std::map<std::string, std::shared_ptr<const Image>>;

    // The most small pictures kept, and the most large ones.
    static constexpr std::size_t kMostPictures = 40;
    static constexpr std::size_t kMostSharp = 2;

    WindowPictures();
    // Rounds still running hand nothing more to a cache that is gone.
    ~WindowPictures();
    WindowPictures(const WindowPictures&) = delete;
    WindowPictures& operator=(const WindowPictures&) = delete;

    // Whether the process runs one of its check runs (drawing or measuring views), which take no pictures.
    static bool isCheckRun();
    // The screen-capture permission as System Settings names it on this system.
    static std::string permissionName();

    // The small picture under `key`, or none; an observed read.
    std::shared_ptr<const Image> image(const std::string& key) const;
    // The memory the small pictures take.
    std::size_t bytes() const;

    // Starts a round for the switcher's cards: the first 40 requests, at 280 × 175 points at `scale`.
    // Pictures of windows no longer asked for go at once; those of the requested windows stay until
    // their new pictures replace them.
    void fill(std::vector<PictureRequest> requests, double scale);
    // Gives up the running round. Pictures already stored stay.
    void stop();
    // Starts a round for one large picture of `request`, `size` pixels at most.
    void sharpen(PictureRequest request, Size size);
    // Gives up the running large-picture round. Stored large pictures stay.
    void stopSharpening();

    // Whether pictures may be taken. By default false in a check run, else the system's screen-capture
    // preflight, which never asks the user; settable so that another answer can stand in.
    std::function<bool()> allowed;
    // Where pictures come from; by default (none) the screen, outside a check run.
    std::shared_ptr<PictureSource> source;

    Observed<Pictures> images;
    std::vector<std::string> order;  // the keys of `images`, least recently stored first
    Observed<Pictures> sharp;
    std::vector<std::string> sharpOrder;  // the keys of `sharp`, oldest first

private:
    // What a running round holds of its cache: nothing once the cache is gone.
    using Handle = std::weak_ptr<WindowPictures*>;

    std::shared_ptr<PictureSource> chosenSource() const;
    static Task<void> takeRound(Handle cache, std::shared_ptr<PictureSource> source,
                                std::vector<PictureRequest> requests, Size size, CancelToken cancelled, int round);
    static Task<void> takeSharp(Handle cache, std::shared_ptr<PictureSource> source, PictureRequest request,
                                Size size, CancelToken cancelled, int round);

    std::optional<CancelToken> task;
    int round = 0;
    Logger logger;
    std::optional<CancelToken> sharpTask;
    int sharpRound = 0;
    std::shared_ptr<WindowPictures*> self;
};

}  // namespace norvale
