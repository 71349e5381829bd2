// The program as a person sees it on a real X server: Xvfb at the default scene's screen size, with no
// window manager and no compositor, `norvale -try` started over a scene, real key presses typed into its
// windows, staged steps for its global shortcuts, and the screen grabbed and read back pixel by pixel.
// Each grab is kept as a PNG beside the build, for a person to look at.

#include "Display/StagedRun.h"
#include "Display/XServer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <QColor>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <unistd.h>

namespace norvale::testing {
namespace {

using Json = nlohmann::json;

// The default scene's screen: 1512 x 982 points, its visible frame the whole width and 949 high from the
// bottom, so 33 points of menu bar at the top.
const QSize kScreen(1512, 982);
constexpr int kMenuBar = 33;

// Waits for a condition that a person would see come true within moments (more while the sanitizers
// slow everything down); false when it never did.
bool eventually(const std::function<bool()>& condition, double seconds = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return condition();
}

double meanLightness(const QImage& image, const QRect& area) {
    const QRect inside = area & image.rect();
    if (inside.isEmpty()) return -1;
    double sum = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) sum += qGray(image.pixel(x, y));
    return sum / (double(inside.width()) * inside.height());
}

int pixelsDarkerThan(const QImage& image, const QRect& area, int level) {
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) count += qGray(image.pixel(x, y)) < level;
    return count;
}

int pixelsLighterThan(const QImage& image, const QRect& area, int level) {
    const QRect inside = area & image.rect();
    return inside.width() * inside.height() - pixelsDarkerThan(image, area, level + 1);
}

// How many pixels of the area differ between two grabs. A window the X server has just mapped shows
// what stood there before until the program has drawn it, so only a change tells that it was drawn.
int pixelsChanged(const QImage& before, const QImage& after, const QRect& area) {
    int count = 0;
    const QRect inside = area & before.rect() & after.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) count += before.pixel(x, y) != after.pixel(x, y);
    return count;
}

// A dark ground with light text on it, or a light ground with dark text: drawn, in that appearance.
bool darkWithText(const QImage& image, const QRect& area, double darkest = 60) {
    return meanLightness(image, area) < darkest && pixelsLighterThan(image, area, 150) > 300;
}
bool lightWithText(const QImage& image, const QRect& area) {
    return meanLightness(image, area) > 200 && pixelsDarkerThan(image, area, 110) > 300;
}

// A window's face without its rounded corners.
QRect face(const QRect& frame) { return frame.adjusted(16, 16, -16, -16); }

class Display : public ::testing::Test {
protected:
    // The X server's screen: the scene's, unless a test says otherwise.
    virtual QSize screen() const { return kScreen; }

    void SetUp() override {
        serverOwned = std::make_unique<XServer>(screen());
        ASSERT_TRUE(server().ready()) << "Xvfb did not start";
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        testName = test->name();
        // Apart from every other run of these tests on the machine.
        folder = std::filesystem::path(::testing::TempDir()) / ("norvale-display-" + std::to_string(::getpid())) / testName;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }

    void TearDown() override {
        if (HasFailure() && run) std::fprintf(stderr, "The program printed:\n%s", run->output().c_str());
        run.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder.parent_path(), ignored);
    }

    // Starts the program over the default scene, changed by `change`, and waits for the panel it opens
    // at start to have the keyboard.
    void start(const std::function<void(Json&)>& change = {}) {
        std::ifstream in(std::filesystem::path(NORVALE_SOURCE_DIR) / "scenes" / "default.json");
        Json scene = Json::parse(in);
        if (change) change(scene);
        const auto file = folder / "scene.json";
        std::ofstream(file) << scene.dump();
        run = std::make_unique<StagedRun>(server(), file, folder);
        ASSERT_TRUE(eventually([&] { return panel() && server().focus() == panel()->id; })) << "the panel never took the keyboard";
    }

    std::optional<XServer::Window> window(const std::function<bool(const XServer::Window&)>& matches) const {
        for (const auto& shown : server().windows())
            if (matches(shown)) return shown;
        return std::nullopt;
    }
    std::optional<XServer::Window> panel() const {
        return window([](const XServer::Window& shown) { return shown.frame.width() == 750; });
    }
    std::optional<XServer::Window> settings() const {
        return window([](const XServer::Window& shown) { return shown.frame.width() == 940; });
    }
    // The actions menu: the window standing inside the panel's frame.
    std::optional<XServer::Window> actionsMenu() const {
        const auto around = panel();
        if (!around) return std::nullopt;
        return window([&](const XServer::Window& shown) {
            return shown.id != around->id && around->frame.contains(shown.frame);
        });
    }

    // Real key presses and clicks, through the X server's test extension.
    void xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "xdotool");
        Child tool(std::move(arguments), Child::environment({"DISPLAY=" + server().display()}, {}));
        EXPECT_EQ(tool.wait(30), 0) << "xdotool failed";
    }

    // The screen now, kept as "TEST-WHAT.png" beside the build.
    QImage grab(const std::string& what) {
        QImage picture = server().grab();
        std::filesystem::create_directories(NORVALE_GRABS_DIR);
        picture.save(QString::fromStdString((std::filesystem::path(NORVALE_GRABS_DIR) / (testName + "-" + what + ".png")).string()));
        return picture;
    }

    XServer& server() const { return *serverOwned; }

    std::unique_ptr<XServer> serverOwned;
    std::unique_ptr<StagedRun> run;
    std::filesystem::path folder;
    std::string testName;
};

TEST_F(Display, TypedRowsStandOnTheLightTintAndReturnSwitchesToTheTab) {
    start([](Json& scene) { scene["norvale"]["defaults"]["appearance"] = "light"; });
    ASSERT_TRUE(eventually([&] { return lightWithText(server().grab(), face(panel()->frame)); })) << "the panel is not drawn";
    const QImage before = server().grab();
    xdotool({"type", "--delay", "80", "4412"});
    // One tab matches: the panel shrinks to its section, and above the bottom bar (36) and the list's 8
    // points below its last row stand the row (44) and its header (26), on the panel's light ground.
    ASSERT_TRUE(eventually([&] { return panel() && panel()->frame.height() < 300; })) << "the panel kept every row";
    const QRect frame = panel()->frame;
    const QRect row(frame.left() + 10, frame.bottom() + 1 - 36 - 8 - 44, frame.width() - 20, 44);
    const QRect list = row.adjusted(0, -26, 0, 8);
    QImage screen;
    EXPECT_TRUE(eventually([&] {
        screen = grab("typed");
        return pixelsChanged(before, screen, row) > 500 && pixelsDarkerThan(screen, row, 110) > 150;
    })) << "no text in the row";
    EXPECT_EQ(meanLightness(screen, QRect(QPoint(0, 0), QSize(40, 40))), 0) << "the desktop is black";
    EXPECT_GT(meanLightness(screen, list), 200) << "the list area is drawn on the light tint";
    EXPECT_GT(meanLightness(screen, face(frame)), 200);

    xdotool({"key", "Return"});
    EXPECT_TRUE(eventually([&] { return run->said("Selected tab 2 of"); })) << "the browser was not told to switch";
    EXPECT_TRUE(eventually([&] { return !panel(); })) << "the panel stays after the switch";
}

TEST_F(Display, ADarkMacDarkensThePanelItsMenuAndSettingsAndLightFromSettingsLightensThemAtOnce) {
    start([](Json& scene) {
        scene["appearance"] = "dark";
        scene["norvale"]["defaults"]["appearance"] = "system";
    });
    // Over the black desktop, the panel reads as dark only once it is drawn.
    EXPECT_TRUE(eventually([&] { return darkWithText(grab("panel-dark"), face(panel()->frame)); })) << "the panel is not dark";
    // A window that opens over another is judged once it has changed what the screen shows there.
    const auto drawnOver = [&](const QImage& before, const QRect& area, const std::string& name, bool dark) {
        return eventually([&] {
            const QImage now = grab(name);
            return pixelsChanged(before, now, area) > 1000 && (dark ? darkWithText(now, area, 90) : lightWithText(now, area));
        });
    };
    QImage before = server().grab();
    xdotool({"key", "ctrl+k"});
    ASSERT_TRUE(eventually([&] { return actionsMenu().has_value(); })) << "no actions menu";
    EXPECT_TRUE(drawnOver(before, face(actionsMenu()->frame), "menu-dark", true)) << "the menu is not dark";

    before = server().grab();
    run->step("settings");
    ASSERT_TRUE(eventually([&] { return settings().has_value(); })) << "no settings window";
    const QRect place = settings()->frame;
    EXPECT_TRUE(drawnOver(before, place, "settings-dark", true)) << "settings are not dark";

    // The General page's Appearance picker ends the first row, at the page's right; its menu opens on the
    // line chosen now, "Same as the Mac", and Light is the line above it.
    xdotool({"mousemove", std::to_string(place.left() + 870), std::to_string(place.top() + 92), "click", "1"});
    ASSERT_TRUE(eventually([&] {
        return window([&](const XServer::Window& shown) { return shown.id != settings()->id && place.contains(shown.frame); })
            .has_value();
    })) << "the picker's menu did not open";
    xdotool({"key", "Up", "Return"});
    EXPECT_TRUE(eventually([&] { return lightWithText(grab("settings-light"), place); }))
        << "settings stay dark after choosing Light";

    before = server().grab();
    run->step("panel");
    ASSERT_TRUE(eventually([&] { return panel() && server().focus() == panel()->id; }));
    EXPECT_TRUE(drawnOver(before, face(panel()->frame), "panel-light", false)) << "the panel is not light";
    before = server().grab();
    xdotool({"key", "ctrl+k"});
    ASSERT_TRUE(eventually([&] { return actionsMenu().has_value(); }));
    EXPECT_TRUE(drawnOver(before, face(actionsMenu()->frame), "menu-light", false)) << "the menu is not light";
}

TEST_F(Display, ClosingItsWindowsLeavesTheProgramRunningAndAnsweringThePanelShortcut) {
    start();
    run->step("settings");
    ASSERT_TRUE(eventually([&] { return settings().has_value(); }));
    server().askToClose(settings()->id);
    EXPECT_TRUE(eventually([&] { return !settings(); })) << "the settings window did not close";

    run->step("welcome");
    const auto welcome = [&] {
        return window([](const XServer::Window& shown) { return shown.name == "Welcome to Norvale"; });
    };
    ASSERT_TRUE(eventually([&] { return welcome() && server().focus() == welcome()->id; })) << "no welcome window";
    xdotool({"key", "ctrl+w"});
    EXPECT_TRUE(eventually([&] { return !welcome(); })) << "Command-W did not close the welcome";

    run->step("panel");
    EXPECT_TRUE(eventually([&] { return panel().has_value(); })) << "the panel shortcut found no program";
    EXPECT_TRUE(run->running());
    EXPECT_FALSE(run->said("Norvale quit"));
}

// Space zooms the switcher's picked card over its grid: without a compositor to blend the zoom's clear
// window with what stands beneath it, the cards around the large picture still show.
TEST_F(Display, TheSwitchersZoomStandsOverItsGrid) {
    start();
    run->step("switcher");
    const auto switcher = [&] {
        return window([](const XServer::Window& shown) { return shown.frame.width() > 750 && shown.frame.width() < kScreen.width(); });
    };
    ASSERT_TRUE(eventually([&] { return switcher() && server().focus() == switcher()->id; })) << "no switcher";
    // Beside the zoom's large picture, which keeps 28 points of frame and a quarter of the screen's width
    // free: the first column of cards, below the search line.
    const QRect grid = switcher()->frame;
    const QRect beside(grid.left() + 30, grid.top() + 100, 100, 160);
    QImage before;
    ASSERT_TRUE(eventually([&] {
        before = grab("switcher");
        return meanLightness(before, beside) > 40;
    })) << "the cards are not drawn";

    run->step("key space");
    const auto covering = [&] {
        int count = 0;
        for (const auto& shown : server().windows()) count += shown.frame == QRect(QPoint(0, 0), kScreen);
        return count;
    };
    // The backdrop covers the screen already; the zoom is a second window as large. Its large picture
    // fills the middle of the screen with the window's one colour, where the grid had cards and gaps.
    const QRect middle(kScreen.width() / 2 - 100, kScreen.height() / 2 - 100, 200, 200);
    const auto oneColour = [&](const QImage& image) {
        const QRgb centre = image.pixel(middle.center());
        int same = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y)
            for (int x = middle.left(); x <= middle.right(); ++x) same += image.pixel(x, y) == centre;
        return same > middle.width() * middle.height() * 95 / 100;
    };
    ASSERT_FALSE(oneColour(before));
    QImage zoomed;
    EXPECT_TRUE(eventually([&] {
        zoomed = grab("zoom");
        return covering() == 2 && oneColour(zoomed);
    })) << "Space did not zoom";
    EXPECT_GT(meanLightness(zoomed, beside), 0.5 * meanLightness(before, beside)) << "the grid is hidden behind the zoom";
}

// A real screen larger than the simulated Mac's: the program's windows stand on the Mac's screen, which
// lies at its top-left, wherever the larger screen would have them.
class LargerDisplay : public Display {
protected:
    QSize screen() const override { return {1920, 1080}; }
};

TEST_F(LargerDisplay, ThePanelTheChainStripAndSettingsStandWhereTheyArePlaced) {
    start();
    // The panel: 750 wide, centred; its top at min(949 - 16, 0.58 x 949 + 237.5) = 787.92 points up, so
    // 982 - 787.92 = 194.08 down from the top of the screen.
    const QRect shown = panel()->frame;
    EXPECT_EQ(shown.left(), (1512 - 750) / 2);
    EXPECT_EQ(shown.top(), 194);

    // The chain strip: 28-point icons on a screen this wide, so 28 + 24 high, centred, its bottom 56 points
    // above the visible frame's bottom edge.
    run->step("next");
    std::optional<XServer::Window> strip;
    EXPECT_TRUE(eventually([&] {
        strip = window([](const XServer::Window& each) { return each.frame.height() == 52; });
        return strip && strip->frame.top() + 52 == kScreen.height() - 56;
    })) << "no chain strip in its place";
    if (strip) {
        EXPECT_NEAR(strip->frame.left() + strip->frame.width() / 2.0, 1512 / 2.0, 1);
    }

    // Settings: 940 x 640, centred across the visible frame and, as the system centres a window, a little
    // above its middle.
    run->step("settings");
    ASSERT_TRUE(eventually([&] { return settings().has_value(); }));
    const QRect place = settings()->frame;
    EXPECT_EQ(place.size(), QSize(940, 640));
    EXPECT_EQ(place.left(), (1512 - 940) / 2);
    const int above = place.top() - kMenuBar;
    const int below = kScreen.height() - place.bottom() - 1;
    EXPECT_GE(above, 0);
    EXPECT_LT(above, below);
}

}  // namespace
}  // namespace norvale::testing
