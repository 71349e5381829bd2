#pragma once

// The site icon of every host the panel shows. An icon is looked for once per host: first in the
// browsers' favicon databases, then, when a row on screen asks for it and no database has it, fetched
// from the site itself as "/favicon.ico" over HTTPS. Each host has one observed cell, so a row that reads
// its host's cell shows the icon the moment it arrives. Main thread only; the work it starts runs in
// tasks on the main loop, with the database search on the reader's queue and the request on a thread of
// its own.
//
// A host goes from new to looked up (database search started), perhaps to fetched (network request
// started or reserved), and to having an image; it never goes back, so a host is searched and fetched at
// most once per run however many rows show it.

#include "Browsers/FaviconReader.h"
#include "Tab/BrowserTab.h"
#include "Platform/Image.h"
#include "Runtime/Observed.h"
#include "Runtime/Task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace norvale {

class Favicons {
public:
    using Bytes = std::vector<std::uint8_t>;
    // Turns bytes from a database or a site into an image; none when they are no image. The bytes are
    // outside input, so the decoder must hold to its own limits on size and format.
    using Decoder = std::function<std::optional<Image>(std::span<const std::uint8_t>)>;
    // Fetches the icon of a host key; `fetch` below, or a test's stand-in.
    using Fetcher = std::function<Task<std::optional<Bytes>>(std::string host)>;

    class Cell {
    public:
        // Absent until an icon is found. Storing an equal image, or none over none, tells no observer.
        Observed<std::optional<Image>> image;
    };

    Favicons(Decoder decoder, Fetcher fetcher, std::unique_ptr<FaviconReader> reader);
    Favicons(const Favicons&) = delete;
    Favicons& operator=(const Favicons&) = delete;

    // The host's cell, made empty the first time the host is asked for, and kept.
    Cell& cell(const std::string& host);
    // Starts the database lookup of each tab's host not looked up yet; never goes online.
    void preload(const std::vector<BrowserTab>& tabs);
    // Starts whatever the tab's host still needs; with `network`, a request to the site may follow.
    void load(const BrowserTab& tab, bool network);

    // The site's "/favicon.ico" over HTTPS, for a host key that is a plain host name; none for anything
    // else (a key made of a whole address that had no host) and on every failure.
    static Task<std::optional<Bytes>> fetch(std::string host);

    // Decisions.

    // Whether the tab's site may be asked for its icon: only a page of http or https with a real host,
    // never one of a private window or of Tor Browser, whose visits must not leave the user's address
    // with the site outside Tor.
    static bool mayFetch(const BrowserTab& tab);
    // "https://<host>/favicon.ico" when the host key is a plain host name that parses back as the
    // address's host; none otherwise.
    static std::optional<std::string> iconAddress(const std::string& host);
    // The database of the tab's own profile, searched first: Application Support, the browser's data
    // folder, the profile's directory, "Favicons"; none without a data folder or a profile.
    static std::optional<std::string> preferredDatabase(const BrowserTab& tab, const std::string& support);

private:
    Task<void> lookUp(BrowserTab tab, std::string host, bool network);
    Task<void> fetchInto(std::string host);
    // Stores the decoded image; false when the bytes are no image.
    bool store(const std::string& host, const Bytes& bytes);

    Decoder decode;
    Fetcher fetcher;
    std::unique_ptr<FaviconReader> reader;
    std::map<std::string, std::unique_ptr<Cell>> cells;
    std::set<std::string> looked;
    std::set<std::string> fetched;
};

}  // namespace norvale
