#pragma once

#include <optional>
#include <string>

namespace norvale {

// A browser source whose profiles live in the browser's data folder under Application Support, which the
// user may have to grant through a folder panel before the profile file can be read. A source offers it
// through `BrowserSource::folderBacked`. Main thread only.
class FolderBacked {
public:
    virtual ~FolderBacked() = default;

    // The browser's data folder: the home folder, "Library/Application Support" and the kind's data
    // folder; absent when the kind has none. A granted folder does not change it.
    virtual std::optional<std::string> dataRoot() const = 0;
    // Reads the profile file when it is due and tells whether that reading gave no error.
    virtual bool canReadProfiles() = 0;
    // Forgets when the profile file was last read, so that the next use reads it again (after the user
    // granted a folder, say).
    virtual void forgetLocalState() = 0;
};

}  // namespace norvale
