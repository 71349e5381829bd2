/*
 * Forms a profile's id from its browser and its directory, or its name when the directory is
 * empty, and compares two ids without building either string. The comparison must give the same
 * answer as comparing the `id()` texts, so a change to the id's format has to be made in the
 * pieces too.
 */
#include "Tab/Profile.h"

#include "Tab/Hashing.h"

#include <array>
#include <string_view>

namespace norvale {

std::string Profile::id() const {
    if (!directory.empty()) return browser + "|" + directory;
    return browser + "|name:" + name;
}

namespace {

// An id's text in its pieces, read a character at a time.
struct IDPieces {
    // Views into the profile's own strings, so the profile must outlive this object.
    std::array<std::string_view, 3> pieces;
    std::size_t piece = 0;
    std::size_t at = 0;

    explicit IDPieces(const Profile& profile)
        : pieces{profile.browser, profile.directory.empty() ? std::string_view("|name:") : std::string_view("|"),
                 profile.directory.empty() ? std::string_view(profile.name) : std::string_view(profile.directory)} {}

    std::size_t size() const { return pieces[0].size() + pieces[1].size() + pieces[2].size(); }
    char next() {
        // A loop, since a piece may be empty. Nothing stops it after the third piece, so callers
        // may ask for at most `size()` characters.
        while (at == pieces[piece].size()) {
            ++piece;
            at = 0;
        }
        return pieces[piece][at++];
    }
};

}  // namespace

bool Profile::sameID(const Profile& other) const {
    IDPieces mine(*this), theirs(other);
    if (mine.size() != theirs.size()) return false;
    // The common shape first: one browser, and folders or names compared whole.
    if (browser == other.browser && directory.empty() == other.directory.empty())
        return directory.empty() ? name == other.name : directory == other.directory;
    // Ids can match although their fields differ: directory "name:Work" and an empty directory
    // with name "Work" both end in "|name:Work". The equal lengths checked above let one counter
    // serve both sides.
    for (std::size_t left = mine.size(); left > 0; --left)
        if (mine.next() != theirs.next()) return false;
    return true;
}

}  // namespace norvale

// Hashes the fields and not the id, so two profiles that `sameID` accepts can still hash
// differently.
std::size_t std::hash<norvale::Profile>::operator()(const norvale::Profile& profile) const noexcept {
    std::size_t seed = 0;
    norvale::detail::hashInto(seed, profile.browser);
    norvale::detail::hashInto(seed, profile.directory);
    norvale::detail::hashInto(seed, profile.name);
    norvale::detail::hashInto(seed, profile.color);
    return seed;
}
