/*
 * Answers folder listings and file reads of the simulated Mac from real folders. Each request
 * turns its path into a real one with onDisk and reads there, but the entries handed back carry
 * the folder path the caller gave. A folder that can't be read gives no value, while an empty one
 * gives an empty list.
 */
#include "Platform/Sim/SimFileManager.h"

#include "Foundation/Files.h"

#include <algorithm>
#include <system_error>

namespace norvale::sim {

std::filesystem::path SimFileManager::onDisk(const std::filesystem::path& home, std::string_view path) {
    // Works on the text of the paths, so neither has to exist. With a home of "/h/sim",
    // "/Applications" becomes "../../Applications" and ends up at "/h/sim/.root/Applications".
    const std::filesystem::path asked(path);
    const auto relative = asked.lexically_relative(home);
    // Inside the home folder when the relative path does not climb out of it.
    if (!relative.empty() && *relative.begin() != "..") return asked;
    // relative_path drops the leading slash; joining an absolute path would discard the home
    // folder.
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
        // An entry whose kind can't be read stays in the list, without the flag.
        list.push_back(Entry{files::joined(folder, name), flagError ? std::nullopt : std::optional(isDirectory)});
    }
    return list;
}

std::optional<std::vector<FileManager::DatedEntry>> SimFileManager::contentsWithModificationDates(
    std::string_view folder) const {
    const std::string onDiskFolder = onDisk(home, folder).string();
    auto entries = files::list(onDiskFolder);
    if (!entries) return std::nullopt;
    std::ranges::sort(*entries, {}, &files::FolderEntry::name);
    std::vector<DatedEntry> list;
    for (const auto& entry : *entries) {
        if (entry.name.starts_with('.')) continue;
        auto modified = files::modificationDate(files::joined(onDiskFolder, entry.name));
        list.push_back(DatedEntry{files::joined(folder, entry.name), modified ? std::optional(*modified) : std::nullopt});
    }
    return list;
}

std::expected<files::Prefix, FileFailure> SimFileManager::readPrefix(std::string_view path, std::size_t limit) const {
    return files::readPrefix(onDisk(home, path).string(), limit);
}

}  // namespace norvale::sim
