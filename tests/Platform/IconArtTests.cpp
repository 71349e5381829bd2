/*
 * Checks the drawn icons for apps and sites, and the PNG encoder that turns such pictures into
 * files. The icons are compared pixel by pixel with one another, because an app or site must be
 * recognisable by its picture alone. The encoder is checked by reading its output back with Qt's
 * decoder, so a mistake in the encoding cannot be cancelled by a matching one in the reading.
 */
#include "Platform/Qt/QtImageDecoder.h"
#include "Platform/Sim/AppIconArt.h"
#include "Platform/Sim/PngFile.h"
#include "Platform/Sim/SiteIconArt.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace norvale::sim {
namespace {

// Counts the distinct colours among fully opaque pixels. Soft outer edges have a lower alpha and
// are skipped, so a flat tile with a smooth outline still counts as one colour.
std::size_t colours(const Image& image) {
    std::set<std::uint32_t> seen;
    for (std::uint32_t pixel : image.argb)
        if ((pixel >> 24) == 0xff) seen.insert(pixel);
    return seen.size();
}

// The apps and browsers of the built-in scene, and two apps the simulation has no design of its own for.
const std::vector<std::string> kApps{
    "com.apple.TextEdit",         "com.apple.finder",        "com.apple.mail",          "com.apple.Terminal",
    "com.apple.iCal",             "com.apple.Music",         "com.apple.Photos",        "com.apple.Preview",
    "com.apple.Notes",            "com.brave.Browser",       "com.apple.Safari",        "org.mozilla.firefox",
    "company.thebrowser.Browser", "com.google.Chrome",       "com.microsoft.edgemac",   "com.kagi.kagimacOS",
    "app.zen-browser.zen",        "com.example.weather",     "com.example.invoices",
};

TEST(AppIconArt, EveryAppHasAnIconOfItsOwnDrawnInMoreThanOneColour) {
    std::vector<Image> icons;
    for (const std::string& app : kApps) {
        Image icon = AppIconArt::icon(app);
        // A wrong size stops the test, since pictures of different sizes would differ below
        // without looking different.
        ASSERT_EQ(icon.width, AppIconArt::kSide) << app;
        ASSERT_EQ(icon.height, AppIconArt::kSide) << app;
        EXPECT_EQ(icon.name, app);
        EXPECT_GE(colours(icon), 3u) << app << " is a flat tile";
        EXPECT_EQ(icon.argb.front() >> 24, 0u) << app << ": the corner stays clear";
        // Compares with the icons drawn so far, so the 19 apps make 171 pairs, each looked at
        // once. Icons are added in the order of kApps, which lets the same index name the other
        // app.
        for (std::size_t other = 0; other < icons.size(); ++other)
            EXPECT_NE(icon.argb, icons[other].argb) << app << " looks like " << kApps[other];
        icons.push_back(std::move(icon));
    }
    EXPECT_EQ(AppIconArt::icon("com.apple.mail", 32).width, 32);
    // Names that are no bundle identifier, such as folder and document, have pictures too.
    EXPECT_EQ(AppIconArt::icon("folder").name, "folder");
    EXPECT_NE(AppIconArt::icon("folder").argb, AppIconArt::icon("document").argb);
}

TEST(SiteIconArt, SitesOfEachKindAndOtherHostsLookApart) {
    const std::vector<std::string> hosts{"mail.example.com",  "maps.example.org",   "video.example.net", "shop.example.com",
                                         "code.example.dev",  "news.example.org",   "docs.example.com",  "forum.example.net",
                                         "rail.example.net",  "weather.example.com", "example.org",      "site7.example"};
    std::vector<Image> drawn;
    for (const std::string& host : hosts) {
        Image icon = SiteIconArt::icon(host, 32);
        ASSERT_EQ(icon.width, 32);
        EXPECT_GE(colours(icon), 2u) << host;
        for (std::size_t other = 0; other < drawn.size(); ++other)
            EXPECT_NE(icon.argb, drawn[other].argb) << host << " looks like " << hosts[other];
        drawn.push_back(std::move(icon));
    }
    EXPECT_EQ(SiteIconArt::icon("www.travel.example.com", 16).argb, SiteIconArt::icon("travel.example.com", 16).argb);
}

TEST(PngFile, APictureReadsBackWithEveryPixelAndItsAlpha) {
    // With a side of 1 the only pixel is the one cleared below, so that round checks just the size
    // and the alpha.
    for (int side : {1, 16, 150}) {
        Image picture = SiteIconArt::icon("mail.example.com", side);
        picture.argb.front() = 0x00000000;  // a clear pixel
        auto decoded = QtImageDecoder::decode(PngFile::encode(picture));
        ASSERT_TRUE(decoded) << side;
        EXPECT_EQ(decoded->width, side);
        EXPECT_EQ(decoded->height, side);
        // The sizes must agree before the loop, which indexes both arrays with one counter.
        ASSERT_EQ(decoded->argb.size(), picture.argb.size());
        for (std::size_t at = 0; at < picture.argb.size(); ++at) {
            // A clear pixel has no colour to keep.
            if ((picture.argb[at] >> 24) == 0) EXPECT_EQ(decoded->argb[at] >> 24, 0u);
            else ASSERT_EQ(decoded->argb[at], picture.argb[at]) << side << " at " << at;
        }
    }
}

}  // namespace
}  // namespace norvale::sim
