#include "Platform/Sim/SimFileManager.h"

#include "Foundation/Files.h"

#include <system_error>

namespace norvale::sim {

std::filesystem::path SimFileManager::onDisk(const std::filesystem::path& home, std::string_view path) {
    const std::filesystem::path asked(path);
    const auto relative = asked.lexically_relative(home);
    // Inside the home folder when the relative path does not climb out of it.
    if (!relative.empty() && *relative.begin() != "..") return asked;
    return home / ".root" / asked.relative_path();
}

std::optional<std::vector<FileManager::Entry>> SimFileManager::contentsOfDirectory(std::string_view folder) const {
    std::error_code error;
    std::filesystem::directory_iterator entries(onDisk(home, folder), error);
    if (error) return std::nullopt;
    std::vector<Entry> list;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with('.')) continue;
        std::error_code flagError;
        const bool isDirectory = entry.is_directory(flagError);
        list.push_back(Entry{files::joined(folder, name), flagError ? std::nullopt : std::optional(isDirectory)});
    }
    return list;
}

}  // namespace norvale::sim
