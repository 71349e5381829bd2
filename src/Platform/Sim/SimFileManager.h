#pragma once

// The simulated Mac's file manager, over real folders in its home. A path inside the home folder is the
// real path; every other path ("/Applications") is kept under the home's hidden ".root" folder, so that
// the system's folders of the simulated Mac are real folders too, and installed bundles are real folders
// in them.

#include "Platform/FileManager.h"

#include <filesystem>

namespace norvale::sim {

class SimFileManager final : public FileManager {
public:
    explicit SimFileManager(std::filesystem::path home) : home(std::move(home)) {}

    std::optional<std::vector<Entry>> contentsOfDirectory(std::string_view folder) const override;
    // In name order, as the simulated disk lists a folder.
    std::optional<std::vector<DatedEntry>> contentsWithModificationDates(std::string_view folder) const override;
    std::expected<files::Prefix, FileFailure> readPrefix(std::string_view path, std::size_t limit) const override;

    // Where a path of the simulated Mac stands on the real disk.
    static std::filesystem::path onDisk(const std::filesystem::path& home, std::string_view path);

private:
    std::filesystem::path home;
};

}  // namespace norvale::sim
