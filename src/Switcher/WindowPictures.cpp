/*
 * Keeps captured window pictures in two caches, small ones for the cards and large ones for the
 * zoom, and runs the coroutines that fill them. fill and sharpen each give up the round before
 * them, check that pictures may be taken, pick a source and spawn a coroutine. The source hands
 * over one picture at a time, and storeRecent puts it into the right cache. Giving up a round
 * raises its counter, so a late picture finds a number that is not its own and is dropped,
 * whatever the source does with the cancel token.
 */
#include "Switcher/WindowPictures.h"

#include "Platform/Platform.h"
#include "Platform/SystemInfo.h"
#include "Runtime/Localized.h"
#include "Runtime/MainLoop.h"
#include "Switcher/ScreenPictureSource.h"
#include "System/CheckRun.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace norvale {

namespace {

// A card's picture area in points; the cache asks for it at the screen's scale.
constexpr Size kCardPicture{280, 175};

// Stores `picture` under `key` and moves the key to the end of `keys`, then drops the oldest keys and
// their pictures past `most`.
void storeRecent(Observed<WindowPictures::Pictures>& pictures, std::vector<std::string>& keys, const std::string& key,
                 std::shared_ptr<const Image> picture, std::size_t most) {
    // Works on a copy and puts it back in one piece, so a store and its evictions are one change.
    // A key stored again moves to the end instead of appearing twice: with most at 2, keys [a, b]
    // and a new picture for a give [b, a], and storing c then pushes out b.
    WindowPictures::Pictures updated = pictures.peek();
    updated.insert_or_assign(key, std::move(picture));
    std::erase(keys, key);
    keys.push_back(key);
    while (keys.size() > most) {
        updated.erase(keys.front());
        keys.erase(keys.begin());
    }
    pictures.force(std::move(updated));
}

}  // namespace

WindowPictures::WindowPictures()
    : allowed(CheckRun::picturesAllowed),
      logger(kBundleIdentifier, "Pictures"),
      self(std::make_shared<WindowPictures*>(this)) {}

WindowPictures::~WindowPictures() {
    stop();
    stopSharpening();
}

bool WindowPictures::isCheckRun() { return CheckRun::isCheckRun(); }

std::string WindowPictures::permissionName() {
    if (platform::systemInfo().operatingSystemVersion().major >= 15)
        return tr("Screen & System Audio Recording", "The macOS permission, as System Settings names it from macOS 15");
    return tr("Screen Recording", "The macOS permission, as System Settings names it");
}

std::shared_ptr<const Image> WindowPictures::image(const std::string& key) const {
    const Pictures& stored = images.get();
    auto found = stored.find(key);
    return found == stored.end() ? nullptr : found->second;
}

std::size_t WindowPictures::bytes() const {
    // A negative height counts as 0, since the cast to an unsigned size would turn it into a huge
    // number.
    std::size_t total = 0;
    // As the system keeps each picture: its rows, padding included.
    for (const auto& [key, picture] : images.peek())
        total += picture->bytesPerRow() * static_cast<std::size_t>(std::max(picture->height, 0));
    return total;
}

// A source that was set wins even in a check run; with none set, a check run gets null and no
// round starts.
std::shared_ptr<PictureSource> WindowPictures::chosenSource() const {
    if (source) return source;
    if (isCheckRun()) return nullptr;
    return std::make_shared<ScreenPictureSource>();
}

void WindowPictures::fill(std::vector<PictureRequest> requests, double scale) {
    // Comes before the early returns below, so a call with no requests or without permission still
    // ends the old round and prunes the cache.
    stop();
    if (requests.size() > kMostPictures) requests.resize(kMostPictures);

    std::set<std::string> asked;
    for (const auto& request : requests) asked.insert(request.key);
    // The map and the key list must lose the same keys, or storeRecent would count keys without a
    // picture towards its limit.
    Pictures kept = images.peek();
    std::erase_if(kept, [&](const auto& entry) { return !asked.contains(entry.first); });
    std::erase_if(order, [&](const std::string& key) { return !asked.contains(key); });
    images.set(std::move(kept));

    if (requests.empty() || !allowed()) return;
    auto chosen = chosenSource();
    if (!chosen) return;
    ++round;
    // At scale 2 a card's picture is asked for at 560 by 350 pixels.
    Size size{kCardPicture.width * scale, kCardPicture.height * scale};
    CancelToken cancelled;
    task = cancelled;
    spawn(takeRound(self, std::move(chosen), std::move(requests), size, cancelled, round));
}

Task<void> WindowPictures::takeRound(Handle cache, std::shared_ptr<PictureSource> source,
                                     std::vector<PictureRequest> requests, Size size, CancelToken cancelled,
                                     int round) {
    double started = MainLoop::current().uptime();
    long asked = static_cast<long>(requests.size());
    long stored = 0;
    // Evaluated afresh for each picture and again after the await, because the cache can go or its
    // round can change while the source works.
    auto current = [cache, round] {
        auto held = cache.lock();
        return held && (*held)->round == round ? *held : nullptr;
    };
    // Capturing stored by reference relies on the source calling this only until its task ends,
    // while this coroutine's frame is still there.
    PictureSource::Each each = [current, &stored](const std::string& key, WindowPicture picture) {
        WindowPictures* pictures = current();
        if (!pictures) return;
        storeRecent(pictures->images, pictures->order, key, std::move(picture.image), kMostPictures);
        ++stored;
    };
    Task<void> taking = source->pictures(std::move(requests), size, std::move(each), cancelled);
    co_await std::move(taking);

    WindowPictures* pictures = current();
    if (!pictures) co_return;
    auto milliseconds = static_cast<long>(std::trunc((MainLoop::current().uptime() - started) * 1000));
    pictures->logger.notice("Pictures: {} of {} windows in {} ms, {} KB kept", stored, asked, milliseconds,
                            static_cast<long>(pictures->bytes() / 1024));
    // Only the round that is still current gets here, so the token of a newer round is never
    // cleared.
    pictures->task.reset();
}

void WindowPictures::stop() {
    if (task) task->cancel();
    task.reset();
    ++round;
}

void WindowPictures::sharpen(PictureRequest request, Size size) {
    stopSharpening();
    if (!allowed()) return;
    auto chosen = chosenSource();
    if (!chosen) return;
    CancelToken cancelled;
    sharpTask = cancelled;
    // stopSharpening has already raised sharpRound, so the number passed on is new to this round.
    spawn(takeSharp(self, std::move(chosen), std::move(request), size, cancelled, sharpRound));
}

Task<void> WindowPictures::takeSharp(Handle cache, std::shared_ptr<PictureSource> source, PictureRequest request,
                                     Size size, CancelToken cancelled, int round) {
    auto current = [cache, round] {
        auto held = cache.lock();
        return held && (*held)->sharpRound == round ? *held : nullptr;
    };
    PictureSource::Each each = [current](const std::string& key, WindowPicture picture) {
        if (WindowPictures* pictures = current())
            storeRecent(pictures->sharp, pictures->sharpOrder, key, std::move(picture.image), kMostSharp);
    };
    std::vector<PictureRequest> requests{std::move(request)};
    Task<void> taking = source->pictures(std::move(requests), size, std::move(each), cancelled);
    co_await std::move(taking);
    if (WindowPictures* pictures = current()) pictures->sharpTask.reset();
}

void WindowPictures::stopSharpening() {
    if (sharpTask) sharpTask->cancel();
    sharpTask.reset();
    ++sharpRound;
}

}  // namespace norvale
