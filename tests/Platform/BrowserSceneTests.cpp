/*
 * Pins two lenient readers of scene JSON, one for flags and one for lists. Both fall back to a
 * plain default, false or an empty array, when the member is missing or of another type, or the
 * document is no object.
 */
#include "Platform/Sim/BrowserScene.h"

#include <gtest/gtest.h>

namespace norvale::sim {
namespace {

TEST(BrowserScene, AFlagIsTrueOnlyWhenTheMemberIsTrue) {
    // Nothing is converted to a flag: 1 and "yes" both read as false.
    struct Case {
        const char* object;
        bool flag;
    } cases[] = {
        {R"({"active": true})", true},
        {R"({"active": false})", false},
        {R"({})", false},
        {R"({"active": "yes"})", false},
        {R"({"active": 1})", false},
        {R"(["active"])", false},
        {R"("active")", false},
    };
    for (const auto& c : cases) EXPECT_EQ(BrowserScene::flag(nlohmann::json::parse(c.object), "active"), c.flag) << c.object;
}

TEST(BrowserScene, AListIsTheMemberWhenItIsOneElseEmpty) {
    // Elements are not checked, so the stray 2 comes back beside the tab object.
    struct Case {
        const char* object;
        nlohmann::json list;
    } cases[] = {
        {R"({"tabs": [{"url": "https://a.test/"}, 2]})", nlohmann::json::parse(R"([{"url": "https://a.test/"}, 2])")},
        {R"({"tabs": []})", nlohmann::json::array()},
        {R"({})", nlohmann::json::array()},
        {R"({"tabs": {"url": "https://a.test/"}})", nlohmann::json::array()},
        {R"({"tabs": "https://a.test/"})", nlohmann::json::array()},
        {R"([{"tabs": [1]}])", nlohmann::json::array()},
    };
    for (const auto& c : cases) EXPECT_EQ(BrowserScene::list(nlohmann::json::parse(c.object), "tabs"), c.list) << c.object;
}

}  // namespace
}  // namespace norvale::sim
