#pragma once

// A simulated Mac installed as the platform for one test, with a home folder of its own.

#include "Platform/Sim/SimMac.h"

#include <gtest/gtest.h>

#include "OwnTemporary.h"

#include <filesystem>
#include <memory>

namespace norvale::testing {

struct SimulatedMac {
    std::filesystem::path home;
    std::unique_ptr<sim::SimMac> mac;

    SimulatedMac() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        home = ownTemporary("norvale-views") / test->test_suite_name() / test->name();
        std::filesystem::remove_all(home);
        mac = std::make_unique<sim::SimMac>(home);
        mac->install();
    }
    ~SimulatedMac() {
        mac.reset();
        std::filesystem::remove_all(home);
    }
    sim::SimDesktop& desktop() { return mac->desktop(); }
};

}  // namespace norvale::testing
