#pragma once

#include "Platform/Pasteboard.h"

#include <mutex>

namespace norvale::sim {

// The simulated general pasteboard. It can be told to refuse writes, as a pasteboard owned by a hung
// process or a full one does, so that callers' failure paths can be seen.
class SimPasteboard : public Pasteboard {
public:
    void clearContents() override;
    bool setString(const std::string& text) override;
    std::optional<std::string> string() const override;

    void setRefusesWrites(bool refuses);
    // Bumped by every clear and every accepted write, as the system's change count is.
    int changeCount() const;

private:
    mutable std::mutex mutex;
    std::optional<std::string> text;
    bool refuses = false;
    int changes = 0;
};

}  // namespace norvale::sim
