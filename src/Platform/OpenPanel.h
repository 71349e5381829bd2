#pragma once

// The open panel, run modally: the user picks a file or folder, or cancels.

#include <filesystem>
#include <optional>
#include <string>

namespace norvale {

struct OpenPanelOptions {
    std::filesystem::path directory;  // where the panel starts
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool canCreateDirectories = false;
    bool allowsMultipleSelection = false;
    bool showsHiddenFiles = false;
    std::string prompt;   // the confirming button
    std::string title;
    std::string message;
};

class OpenPanel {
public:
    virtual ~OpenPanel() = default;

    // Blocks until the user confirms or cancels. The chosen item, or nothing on cancel.
    virtual std::optional<std::filesystem::path> runModal(const OpenPanelOptions& options) = 0;
};

}  // namespace norvale
