/*
 * Answers each panel run from a queue filled beforehand, with one mutex over the queue and the
 * record of panels.
 */
#include "Platform/Sim/SimOpenPanel.h"

namespace norvale::sim {

std::optional<std::filesystem::path> SimOpenPanel::runModal(const OpenPanelOptions& options) {
    std::lock_guard lock(mutex);
    // Recorded before the answer is looked up, so cancelled runs are listed too.
    panels.push_back(options);
    if (answers.empty()) return std::nullopt;
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

void SimOpenPanel::chooseNext(std::filesystem::path path) {
    std::lock_guard lock(mutex);
    answers.emplace_back(std::move(path));
}

void SimOpenPanel::cancelNext() {
    std::lock_guard lock(mutex);
    answers.emplace_back(std::nullopt);
}

std::vector<OpenPanelOptions> SimOpenPanel::shown() const {
    std::lock_guard lock(mutex);
    return panels;
}

}  // namespace norvale::sim
