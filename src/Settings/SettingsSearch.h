#pragma once

// The search over the settings' titles (never their values). The index is built afresh for each search,
// since it holds the installed browsers and the pins.
//
// A search text is split at spaces into words, each folded (case, accents and width away). An entry
// matches when each word is found in its title or in its section's title. Matches are ranked and keep
// index order within a rank:
//
//   0  the title begins with the first word     "appear"       -> Appearance
//   1  every word is in the title                "login open"   -> Open at Login
//   2  some word is only in the section's title  "general login" -> Open at Login
//
// and an entry with the same section and title as one kept before it is dropped.

#include "Settings/SettingsSection.h"

#include <string>
#include <string_view>
#include <vector>

namespace norvale {

class SettingsSearch {
public:
    struct Entry {
        SettingsSection section;
        std::string title;  // already localised
        // The section's raw value, "/" and the title: "general/Appearance".
        std::string id() const;
        bool operator==(const Entry&) const = default;
    };

    // What the index holds besides its fixed titles.
    struct Live {
        std::vector<std::string> browserNames;  // the installed browsers, in detection order
        std::vector<std::string> pinTitles;     // in slot order
        std::string screenRecordingName;        // the permission as System Settings names it
    };

    static std::vector<Entry> entries(const Live& live);
    // Best first, without repeats; empty when the text holds no word.
    static std::vector<Entry> results(std::string_view query, const std::vector<Entry>& entries);
    // The words of a search text: split at U+0020, empty pieces dropped, each folded.
    static std::vector<std::string> words(std::string_view query);
    // The rank of an entry for the words, or -1 when it does not match.
    static int rank(const std::vector<std::string>& words, const Entry& entry);
};

}  // namespace norvale
