#include "Browsers/Favicons.h"

#include "Browsers/IconFetch.h"
#include "Foundation/Files.h"
#include "Foundation/Text.h"
#include "Foundation/Url.h"

namespace norvale {

namespace {

constexpr std::string_view kTorBundleID = "org.torproject.torbrowser";

}  // namespace

Favicons::Favicons(Decoder decoder, Fetcher fetcher, std::unique_ptr<FaviconReader> reader)
    : decode(std::move(decoder)), fetcher(std::move(fetcher)), reader(std::move(reader)) {}

Favicons::Cell& Favicons::cell(const std::string& host) {
    auto& slot = cells[host];
    if (!slot) slot = std::make_unique<Cell>();
    return *slot;
}

void Favicons::preload(const std::vector<BrowserTab>& tabs) {
    for (const auto& tab : tabs) load(tab, false);
}

void Favicons::load(const BrowserTab& tab, bool network) {
    std::string host = tab.host();
    if (host.empty()) return;
    bool online = network && mayFetch(tab);

    if (online && looked.contains(host)) {
        if (cell(host).image.peek()) return;
        if (fetched.contains(host)) return;
        fetched.insert(host);
        // The request starts even while the database search runs; whichever finishes last stays.
        spawn(fetchInto(host));
        return;
    }
    if (looked.contains(host)) return;
    looked.insert(host);
    if (online) fetched.insert(host);
    spawn(lookUp(tab, std::move(host), online));
}

Task<void> Favicons::lookUp(BrowserTab tab, std::string host, bool network) {
    auto bytes = co_await reader->icon(tab.url, host, preferredDatabase(tab, reader->supportFolder()));
    if (bytes) {
        // Stored bytes that are no image end the lookup: the site would most likely send the same.
        store(host, *bytes);
        co_return;
    }
    if (!network) co_return;
    co_await fetchInto(std::move(host));
}

Task<void> Favicons::fetchInto(std::string host) {
    auto bytes = co_await fetcher(host);
    if (bytes) store(host, *bytes);
}

bool Favicons::store(const std::string& host, const Bytes& bytes) {
    if (!decode) return false;
    auto image = decode(bytes);
    if (!image) return false;
    cell(host).image.set(std::move(*image));
    return true;
}

Task<std::optional<Favicons::Bytes>> Favicons::fetch(std::string host) {
    auto address = iconAddress(host);
    if (!address) co_return std::nullopt;
    // A named awaiter: g++ 12 destroys a lambda's captures twice when the lambda is a temporary of the
    // co_await expression.
    auto request = detached(queues::iconFetches, [address = *address] { return IconFetch::get(address, IconFetch::Settings{}); });
    co_return co_await request;
}

bool Favicons::mayFetch(const BrowserTab& tab) {
    if (tab.isPrivate || tab.browser.bundleID == kTorBundleID) return false;
    auto url = Url::parse(tab.url);
    if (!url || !url->scheme()) return false;
    std::string scheme = text::lowercased(*url->scheme());
    if (scheme != "http" && scheme != "https") return false;
    auto host = url->host();
    return host && !host->empty();
}

std::optional<std::string> Favicons::iconAddress(const std::string& host) {
    if (host.empty()) return std::nullopt;
    std::string address = "https://" + host + "/favicon.ico";
    // A key that is not a plain host ("mailto:alice@example.com", a key with a "/" or an "@") would send
    // the request elsewhere, carrying the rest of the text with it.
    auto url = Url::parse(address);
    if (!url || url->host() != host || url->user() || url->port() || url->path() != "/favicon.ico" || url->query() ||
        url->fragment()) {
        return std::nullopt;
    }
    return address;
}

std::optional<std::string> Favicons::preferredDatabase(const BrowserTab& tab, const std::string& support) {
    if (!tab.browser.dataFolder || !tab.profile) return std::nullopt;
    return files::joined(files::joined(files::joined(support, *tab.browser.dataFolder), tab.profile->directory), "Favicons");
}

}  // namespace norvale
