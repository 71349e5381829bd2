// Pairing the windows asked for with the windows that can be captured.
//
// An app window comes with its window number, and that is the whole story: it pairs with that number or
// with nothing, even when another window carries the same title. A browser window usually has no number,
// only its process, its title (the active tab's) and sometimes its frame, so the rest is a matching:
//
//   titles   a capturable window of the same app whose title begins with the asked title. The longer the
//            asked title, the surer the match (one point a character); an equal title adds 1, a frame
//            within 6 points adds 0.5, and the frame's distance takes off at most 0.1, so it only breaks
//            ties. The pairs go best first, each window and each request taken once.
//
//              asked "Mail" and "Mail Settings", windows "Mail Settings" and "Mail" (no frames)
//              Mail Settings / Mail Settings  13 + 1 - 0.1 = 13.9   paired
//              Mail / Mail                     4 + 1 - 0.1 =  4.9   paired
//              Mail / Mail Settings            4     - 0.1 =  3.9   window already taken
//
//   frames   what is still unpaired pairs by frame alone, and only when it is unambiguous from both
//            sides: exactly one free window of the app lies within 6 points of the request, and that
//            window has exactly one unpaired request of the app within 6 points of it.
//
// Cost: one pass over requests × candidates per stage, and a sort of the title pairs.

#include "Switcher/ScreenPictureSource.h"

#include "Foundation/Text.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace norvale {

namespace {

// Two frames closer than this, summed over both corners' coordinates and both sizes, are the same window
// that moved or was measured a little apart.
constexpr double kCloseDistance = 6;
// Taken as the distance when the request has no frame: far, and the most the distance takes off a score.
constexpr double kFarDistance = 1000;

bool sameApp(const PictureRequest& request, const PictureCandidate& candidate) {
    if (request.pid) return candidate.pid && *candidate.pid == *request.pid;
    return request.bundleID && candidate.bundleID && *request.bundleID == *candidate.bundleID;
}

double distance(const Rect& a, const Rect& b) {
    Rect left = a.standardized(), right = b.standardized();
    return std::fabs(left.minX() - right.minX()) + std::fabs(left.minY() - right.minY()) +
           std::fabs(left.size.width - right.size.width) + std::fabs(left.size.height - right.size.height);
}

bool close(const PictureRequest& request, const PictureCandidate& candidate) {
    return request.frame && distance(*request.frame, candidate.frame) < kCloseDistance;
}

struct TitlePair {
    double score;
    const PictureRequest* request;
    const PictureCandidate* candidate;
};

}  // namespace

std::map<std::string, std::uint32_t> ScreenPictureSource::assign(const std::vector<PictureRequest>& requests,
                                                                 const std::vector<PictureCandidate>& candidates) {
    std::map<std::string, std::uint32_t> pairs;
    std::set<std::uint32_t> used;
    std::set<std::uint32_t> listed;
    for (const auto& candidate : candidates) listed.insert(candidate.windowID);

    for (const auto& request : requests) {
        if (!request.windowID) continue;
        std::uint32_t number = *request.windowID;
        if (!listed.contains(number) || used.contains(number)) continue;
        pairs.insert_or_assign(request.key, number);
        used.insert(number);
    }

    std::vector<const PictureRequest*> unnumbered;
    for (const auto& request : requests)
        if (!request.windowID) unnumbered.push_back(&request);

    std::vector<TitlePair> titlePairs;
    for (const PictureRequest* request : unnumbered) {
        if (request->title.empty()) continue;
        std::size_t length = text::characterCount(request->title);
        for (const auto& candidate : candidates) {
            if (used.contains(candidate.windowID) || !sameApp(*request, candidate)) continue;
            if (!candidate.title.starts_with(request->title)) continue;
            double apart = request->frame ? distance(*request->frame, candidate.frame) : kFarDistance;
            double equal = text::characterCount(candidate.title) == length ? 1 : 0;
            double near = apart < kCloseDistance ? 0.5 : 0;
            double score = static_cast<double>(length) + equal + near - std::min(apart, kFarDistance) / 10000;
            titlePairs.push_back({score, request, &candidate});
        }
    }
    std::ranges::stable_sort(titlePairs, std::ranges::greater{}, &TitlePair::score);
    for (const auto& pair : titlePairs) {
        if (pairs.contains(pair.request->key) || used.contains(pair.candidate->windowID)) continue;
        pairs.emplace(pair.request->key, pair.candidate->windowID);
        used.insert(pair.candidate->windowID);
    }

    std::vector<const PictureRequest*> unpaired;
    for (const PictureRequest* request : unnumbered)
        if (!pairs.contains(request->key)) unpaired.push_back(request);
    for (const PictureRequest* request : unpaired) {
        const PictureCandidate* only = nullptr;
        int near = 0;
        for (const auto& candidate : candidates) {
            if (used.contains(candidate.windowID) || !sameApp(*request, candidate) || !close(*request, candidate))
                continue;
            only = &candidate;
            ++near;
        }
        if (near != 1) continue;
        // The window must point back at this request alone, or two windows of one app standing close
        // together would be handed out by the order of the rows.
        auto claims = std::ranges::count_if(unpaired, [&](const PictureRequest* other) {
            return !pairs.contains(other->key) && sameApp(*other, *only) && close(*other, *only);
        });
        if (claims != 1) continue;
        pairs.emplace(request->key, only->windowID);
        used.insert(only->windowID);
    }
    return pairs;
}

}  // namespace norvale
