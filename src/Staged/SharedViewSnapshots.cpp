/*
 * Draws small shared views in fixed states, several to a sheet, each row under a caption. A
 * builder makes a StagedSheet, whose share of the staged Mac brings the installed platform with
 * it, then fills it with rows from values written out here and returns it. Views get their stores
 * through the sheet, which deletes them in its destructor before its queries and its share of the
 * Mac go. Registration itself makes no Mac; that waits until a sheet is built.
 */
#include "Staged/SharedViewSnapshots.h"

#include "Browsers/BrowserSetup.h"
#include "Model/ProfileAccess.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/Qt/SnapshotRegistry.h"
#include "Platform/Sim/SimMac.h"
#include "Runtime/Observed.h"
#include "System/CheckRun.h"
#include "System/HotkeyCenter.h"
#include "System/Permissions.h"
#include "System/UserDefaults.h"
#include "ViewKit/BrowserLabel.h"
#include "ViewKit/BrowserRow.h"
#include "ViewKit/CompactSearch.h"
#include "ViewKit/HotkeyRecorder.h"
#include "ViewKit/SnapshotSheet.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QVBoxLayout>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace norvale {

namespace {

namespace fs = std::filesystem;

// A small simulated Mac with the stores the views act on. Only one platform can be installed at a
// time, so the light and the dark copy of a picture share one, which goes with the last of them.
class StagedMac {
public:
    // Sheets alive together get the same Mac. The static pointer is weak, so the last sheet to go
    // destroys the Mac, and a later call builds a new one under the same folder name, which the
    // destructor has cleared away.
    static std::shared_ptr<StagedMac> shared() {
        static std::weak_ptr<StagedMac> current;
        if (auto alive = current.lock()) return alive;
        auto made = std::make_shared<StagedMac>();
        current = made;
        return made;
    }

    StagedMac()
        : home(fs::temp_directory_path() / ("norvale-snapshot-" + std::to_string(getpid()))),
          mac(std::make_unique<sim::SimMac>(home)) {
        mac->install();
        mac->desktop().activateSelf(true);
        for (const auto& [bundleID, name, colour] : browsers) {
            sim::SimDesktop::Bundle bundle{.path = "/Applications/" + name + ".app", .icon = roundel(colour, name)};
            bundle.info.identifier = bundleID;
            bundle.info.name = name;
            bundle.info.urlTypes = {URLType{"Web site URL", {"http", "https"}}};
            mac->desktop().addBundle(bundle);
        }
        // The stores are made only once the Mac is installed, because they are given the
        // platform's hot keys and application.
        center.emplace(UserDefaults::app(), platform::hotKeys());
        // This is the shared registry, the same one the label and row sheets look their browsers
        // up in.
        permissions = std::make_unique<Permissions>(BrowserRegistry::shared(), CheckRun::picturesAllowed);
        profileAccess = std::make_unique<ProfileAccess>(UserDefaults::app(), mac->services().bookmarks(),
                                                        mac->services().openPanel(), platform::application(),
                                                        ProfileAccess::TabStoreLink{});
    }

    // Goes in reverse: stores first, then the Mac whose services they were given, then the folder.
    // A failed deletion is ignored and doesn't throw.
    ~StagedMac() {
        profileAccess.reset();
        permissions.reset();
        center.reset();
        mac.reset();
        std::error_code error;
        fs::remove_all(home, error);
    }

    HotkeyCenter& hotkeys() { return *center; }
    BrowserSetup::Stores stores() { return {*permissions, *profileAccess}; }

private:
    struct Browser {
        const char* bundleID;
        std::string name;
        std::uint32_t colour;
    };
    // Safari must stay out of this list, as the label sheet shows it as not installed. The top
    // byte of each colour is its opacity, ff being fully opaque.
    static inline const Browser browsers[] = {
        {"com.google.Chrome", "Chrome", 0xff3a7be0},
        {"com.brave.Browser", "Brave", 0xffe5582b},
        {"org.mozilla.firefox", "Firefox", 0xffef8a1c},
        {"com.example.nova", "Nova", 0xff7a5ad6},
    };

    // A round icon in the browser's colour, so each row's picture is told apart.
    static Image roundel(std::uint32_t colour, const std::string& name) {
        constexpr int side = 64;
        Image image{side, side, std::vector<std::uint32_t>(side * side, 0), name};
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Distances run from the pixel's centre to the image's centre. The radius is 64 /
                // 2 - 2 = 30, so in row 32 the pixel at x = 2 gives 29.5² + 0.5² = 870.5, within
                // 900, and is filled, while x = 1 gives 930.5 and stays transparent.
                const double dx = x + 0.5 - side / 2.0;
                const double dy = y + 0.5 - side / 2.0;
                if (dx * dx + dy * dy <= (side / 2.0 - 2) * (side / 2.0 - 2)) image.argb[y * side + x] = colour;
            }
        return image;
    }

    fs::path home;
    std::unique_ptr<sim::SimMac> mac;
    std::optional<HotkeyCenter> center;
    std::unique_ptr<Permissions> permissions;
    std::unique_ptr<ProfileAccess> profileAccess;
};

// A sheet whose views are taken down before the Mac they act on goes.
class StagedSheet : public SnapshotSheet {
public:
    // Qt would delete the children only in the base destructor, after `staged` and the queries are
    // gone. Direct children are enough, since each deletes its own; a recursive list would still
    // hold pointers to widgets already deleted.
    ~StagedSheet() override {
        for (auto* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete child;
    }

    HotkeyCenter& hotkeys() { return staged->hotkeys(); }
    BrowserSetup::Stores stores() { return staged->stores(); }

    // The queries are kept in the sheet and not in the builder, so they are still there for the
    // search fields after the builder returns.
    Observed<std::string> emptyQuery;
    Observed<std::string> typedQuery{std::string("pins")};

private:
    std::shared_ptr<StagedMac> staged = StagedMac::shared();
};

// The callback does nothing with a newly recorded shortcut, so it is simply dropped.
HotkeyRecorder* recorder(StagedSheet& sheet, std::optional<Hotkey> hotkey) {
    return new HotkeyRecorder(hotkey, [](std::optional<Hotkey>) {}, sheet.hotkeys());
}

std::unique_ptr<QWidget> hotkeyRecorderSheet(const std::string&) {
    auto sheet = std::make_unique<StagedSheet>();
    auto* waiting = recorder(*sheet, std::nullopt);
    sheet->addRow("No shortcut", {recorder(*sheet, std::nullopt)});
    // Covers a shortcut with one modifier, with all four and with none.
    sheet->addRow("Set", {recorder(*sheet, Hotkey{49, Hotkey::option}),
                          recorder(*sheet, Hotkey{40, Hotkey::control | Hotkey::option | Hotkey::shift | Hotkey::command}),
                          recorder(*sheet, Hotkey{96, 0})});
    sheet->addRow("Waiting", {waiting});
    // The refusal of a keystroke macOS keeps is left out: the light and the dark copy listen on one
    // simulated keyboard, and the first listener would take the key from the other.
    waiting->mainButton()->click();
    return sheet;
}

std::unique_ptr<QWidget> compactSearchSheet(const std::string&) {
    auto sheet = std::make_unique<StagedSheet>();
    sheet->addRow("Collapsed", {new CompactSearch(sheet->emptyQuery)});
    sheet->addRow("With a query", {new CompactSearch(sheet->typedQuery)});
    return sheet;
}

std::unique_ptr<QWidget> browserLabelSheet(const std::string&) {
    auto sheet = std::make_unique<StagedSheet>();
    // The result is dereferenced without a test, so pass only identifiers the registry knows; the
    // row sheet keeps the optional instead.
    auto kind = [](const char* bundleID) { return *BrowserRegistry::shared().kind(bundleID); };
    sheet->addRow("Installed", {new BrowserLabel(kind("com.google.Chrome"), "Chrome"),
                                new BrowserLabel(kind("org.mozilla.firefox"), "Firefox")});
    sheet->addRow("Not installed", {new BrowserLabel(kind("com.apple.Safari"), "Safari")});
    return sheet;
}

std::unique_ptr<QWidget> browserRowSheet(const std::string&) {
    using Automation = Permissions::Automation;
    auto sheet = std::make_unique<StagedSheet>();
    auto setup = [](const char* bundleID, std::string name, std::optional<Automation> automation, bool folderNeeded,
                    bool folderReads, bool running) {
        std::optional<BrowserKind> kind = BrowserRegistry::shared().kind(bundleID);
        BrowserSetup made = BrowserSetup::make({bundleID, name, "/Applications/" + name + ".app"}, kind, kind.has_value(),
                                               running, automation);
        // Both flags are set by hand after `make`, which isn't given them, so each row's folder
        // state is the one asked for here.
        made.folderNeeded = folderNeeded;
        made.folderReads = folderReads;
        return made;
    };
    auto row = [&](BrowserSetup value, bool compact = false) {
        auto* view = new BrowserRow(std::move(value), compact, sheet->stores());
        view->setMinimumWidth(620);
        return view;
    };
    // The last three flags are folder needed, folder reads and running. Automation has a value
    // just in the rows whose browser runs, and "Allowed, folder" and "Ready" differ only in
    // whether the folder reads.
    sheet->addRow("Not running", {row(setup("com.google.Chrome", "Chrome", std::nullopt, true, true, false))});
    sheet->addRow("Not asked", {row(setup("com.google.Chrome", "Chrome", Automation::notAsked, true, true, true))});
    sheet->addRow("Denied", {row(setup("com.brave.Browser", "Brave", Automation::denied, true, false, true))});
    sheet->addRow("Allowed, folder", {row(setup("com.google.Chrome", "Chrome", Automation::allowed, true, false, true))});
    sheet->addRow("Ready", {row(setup("com.google.Chrome", "Chrome", Automation::allowed, true, true, true))});
    sheet->addRow("Not answering", {row(setup("com.brave.Browser", "Brave", Automation::unresponsive, true, true, true))});
    sheet->addRow("Firefox, folder", {row(setup("org.mozilla.firefox", "Firefox", std::nullopt, true, false, false))});
    sheet->addRow("Not met yet", {row(setup("com.example.nova", "Nova", std::nullopt, false, false, false), true)});
    return sheet;
}

}  // namespace

void registerSharedViewSnapshots(SnapshotRegistry& registry) {
    registry.add("HotkeyRecorder", hotkeyRecorderSheet);
    registry.add("CompactSearch", compactSearchSheet);
    registry.add("BrowserLabel", browserLabelSheet);
    registry.add("BrowserRow", browserRowSheet);
}

}  // namespace norvale
