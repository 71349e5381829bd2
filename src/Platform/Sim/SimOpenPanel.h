#pragma once

// The simulated open panel. The test (or a staged run) scripts the user's answers in advance: each run of
// the panel takes the next answer, a chosen path or a cancel; with no answer left the user cancels. Every
// panel shown is kept with its options, for checks of its texts and settings.

#include "Platform/OpenPanel.h"

#include <deque>
#include <mutex>
#include <vector>

namespace norvale::sim {

class SimOpenPanel : public OpenPanel {
public:
    std::optional<std::filesystem::path> runModal(const OpenPanelOptions& options) override;

    void chooseNext(std::filesystem::path path);
    void cancelNext();
    std::vector<OpenPanelOptions> shown() const;

private:
    mutable std::mutex mutex;
    std::deque<std::optional<std::filesystem::path>> answers;
    std::vector<OpenPanelOptions> panels;
};

}  // namespace norvale::sim
