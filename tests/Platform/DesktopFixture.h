#pragma once

// A simulated Mac on virtual time with a home folder of its own, installed as the platform, for tests
// that drive the desktop services the way program code does.

#include "Platform/Platform.h"
#include "Platform/Sim/SimMac.h"
#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace norvale::sim {

class DesktopFixture : public ::testing::Test {
protected:
    DesktopFixture() : home(makeHome()), mac(home) { mac.install(); }
    ~DesktopFixture() override {
        // Work still queued (a raise handed off without waiting) runs while this Mac is the platform.
        loop.runUntilIdle();
        std::error_code error;
        std::filesystem::remove_all(home, error);
    }

    static std::filesystem::path makeHome() {
        std::random_device random;
        auto path = std::filesystem::temp_directory_path() / ("norvale-desktop-test-" + std::to_string(random()));
        std::filesystem::create_directories(path);
        return path;
    }

    void load(std::string_view scene) {
        auto loaded = mac.loadSceneText(scene);
        ASSERT_TRUE(loaded) << loaded.error().message;
    }

    SimDesktop& desktop() { return mac.desktop(); }

    TestLoop loop;
    std::filesystem::path home;
    SimMac mac;
};

}  // namespace norvale::sim
