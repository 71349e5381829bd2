#pragma once

// Reads the tab list out of a session's JSON in one pass over the text, without building the document.
//
// A session of tens of thousands of tabs runs to a hundred megabytes, nearly all of it back history,
// page state, favicons as data addresses and closed tabs that the listing never reads. The reader keeps
// only what the listing reads (each window's tabs, selected tab and private flag; each tab's hidden flag,
// current index and history entries with their titles and addresses, as views into the text until the
// current entry is known) and checks everything else as it skips it, so that a text is refused exactly
// when it is not JSON. What it keeps follows the document's rules: a repeated key's last value counts,
// escapes are decoded, a value of another type (null among them) counts as none. Nothing recurses: the
// known levels are fixed, and skipped values are checked with a stack of open brackets.

#include "Browsers/FirefoxSource.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace norvale {

class Lz4BlockStream;

class FirefoxSessionReader {
public:
    // The windows of the session, or nothing when the text is not JSON, its top level not an object, or
    // it has no "windows" array of objects.
    static std::optional<std::vector<FirefoxSource::SessionWindow>> read(std::string_view json);

    // The same for the text a block decodes to, read as it is decoded, a piece of `piece` bytes at a time,
    // so that the whole text is never held and each piece is read while it is still in the cache. The
    // block is decoded to its end whatever the text holds: the stream then tells whether it decoded whole,
    // which decides before anything read from it.
    static std::optional<std::vector<FirefoxSource::SessionWindow>> read(Lz4BlockStream& stream);
    static std::optional<std::vector<FirefoxSource::SessionWindow>> read(Lz4BlockStream& stream, std::size_t piece);
};

}  // namespace norvale
