#pragma once

#include "Platform/Sound.h"

#include <atomic>

namespace norvale::sim {

// The simulated alert sound: it only remembers that it sounded, for tests of refused actions.
class SimSound : public Sound {
public:
    void beep() override { ++beeps; }
    int beepCount() const { return beeps.load(); }

private:
    std::atomic<int> beeps{0};
};

}  // namespace norvale::sim
