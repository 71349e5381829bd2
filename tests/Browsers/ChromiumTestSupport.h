#pragma once

// A simulated Mac with one running Chromium browser, its data folder in the simulated home, and the
// events the browser received told in words, for the Chromium source's tests. Tasks run to their end
// with `sourcetest::await`.

#include "Browsers/ChromiumSource.h"
#include "Tab/BrowserRegistry.h"
#include "Platform/DesktopFixture.h"
#include "Platform/Sim/SimChromium.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace norvale {

// Readable failures for the source's values.
inline void PrintTo(const Profile& profile, std::ostream* out) {
    *out << "{" << profile.browser << " \"" << profile.directory << "\" \"" << profile.name << "\" "
         << (profile.color ? std::to_string(*profile.color) : "no colour") << "}";
}
inline void PrintTo(const BrowserTab& tab, std::ostream* out) {
    *out << "{window " << tab.windowID << " tab \"" << tab.tabID << "\" #" << tab.index << " \"" << tab.title << "\" "
         << tab.url << (tab.isActiveInWindow ? " active" : "") << " order " << tab.windowOrder
         << (tab.isPrivate ? " private" : "") << " profile ";
    if (tab.profile) PrintTo(*tab.profile, out);
    else *out << "none";
    *out << " name " << (tab.windowName ? "\"" + *tab.windowName + "\"" : "none") << "}";
}

}  // namespace norvale

namespace norvale::testing_chromium {

inline BrowserKind catalogued(const std::string& bundleID) { return *BrowserRegistry::shared().kind(bundleID); }

inline std::string codeText(FourCharCode code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) text += static_cast<char>((code >> shift) & 0xFF);
    return "'" + text + "'";
}

// An object specifier in words: "'pbnd' of every 'cwin'", "'ID  ' of 'acTa' of 'cwin' 1",
// "'CrTb' id \"7\" of 'cwin' id 1001". The application itself is left unsaid.
inline std::string spoken(const AEDesc& specifier) {
    if (specifier.descriptorType() == descriptor_type::null) return "app";
    const AEDesc* want = specifier.param(fourCharCode("want"));
    const AEDesc* form = specifier.param(fourCharCode("form"));
    const AEDesc* seld = specifier.param(fourCharCode("seld"));
    const AEDesc* from = specifier.param(fourCharCode("from"));
    if (!want || !form || !seld) return "?";
    std::string container = from ? spoken(*from) : "app";
    std::string tail = container == "app" ? "" : " of " + container;
    FourCharCode formCode = form->typeCodeValue().value_or(0);
    std::string className = codeText(want->typeCodeValue().value_or(0));
    if (formCode == fourCharCode("prop")) return codeText(seld->typeCodeValue().value_or(0)) + tail;
    if (formCode == fourCharCode("indx")) {
        if (seld->descriptorType() == descriptor_type::absoluteOrdinal) return "every " + className + tail;
        return className + " " + std::to_string(seld->int64Value().value_or(0)) + tail;
    }
    if (formCode == fourCharCode("ID  ")) {
        std::string key = seld->int64Value() ? std::to_string(*seld->int64Value()) : "\"" + seld->stringValue().value_or("") + "\"";
        return className + " id " + key + tail;
    }
    return "?";
}

// "getd 'pbnd' of every 'cwin'", "setd 'acTI' of 'cwin' id 1001 to 3", "clos 'cwin' id 1001".
inline std::string spoken(const AppleEvent& event) {
    std::string id = codeText(event.eventID);
    std::string words = id.substr(1, 4);
    if (codeText(event.eventClass) != "'core'") words = codeText(event.eventClass) + "/" + words;
    if (const AEDesc* direct = event.parameters.param(ae::directObject)) words += " " + spoken(*direct);
    if (const AEDesc* data = event.parameters.param(ae::data)) words += " to " + std::to_string(data->int64Value().value_or(0));
    return words;
}

class ChromiumScene : public sim::DesktopFixture {
protected:
    ~ChromiumScene() override { loop.runUntilIdle(); }

    std::filesystem::path dataFolder(const BrowserKind& kind) const {
        return home / "Library/Application Support" / *kind.dataFolder;
    }
    // Puts a fixture file into the browser's data folder.
    void install(const BrowserKind& kind, const std::string& fixture, const std::string& as) {
        auto target = dataFolder(kind) / as;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(std::filesystem::path(NORVALE_FIXTURES) / fixture, target,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // The Local State and both profiles' Preferences that Debian's chromium wrote: "Default" named "Your
    // Chromium" and "Profile 1" named "Büro – Zürich".
    void installRealProfiles(const BrowserKind& kind) {
        install(kind, "chromium/Local State", "Local State");
        install(kind, "chromium/Default/Preferences", "Default/Preferences");
        install(kind, "chromium/Profile 1/Preferences", "Profile 1/Preferences");
    }

    std::vector<std::string> eventsSentTo(const sim::SimBrowser& browser) {
        std::vector<std::string> events;
        for (const auto& call : mac.scripting().received()) {
            if (call.pid == browser.pid() && call.event) events.push_back(spoken(*call.event));
        }
        return events;
    }
    std::vector<std::string> scriptsSentTo(const sim::SimBrowser& browser) {
        std::vector<std::string> scripts;
        for (const auto& call : mac.scripting().received()) {
            if (call.pid == browser.pid() && !call.event) scripts.push_back(call.script);
        }
        return scripts;
    }
};

}  // namespace norvale::testing_chromium
