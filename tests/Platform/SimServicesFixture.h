#pragma once

// A simulated Mac's services over a fresh home folder, with a virtual-time main loop.

#include "Platform/Sim/SimDesktop.h"
#include "Platform/Sim/SimServices.h"
#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace norvale::sim {

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "norvale-services-XXXXXX").string();
        folder = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    const std::filesystem::path& path() const { return folder; }

private:
    std::filesystem::path folder;
};

class SimServicesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(home.path().empty()); }

    TestLoop loop;
    TemporaryFolder home;
    SimDesktop desktop;
    std::unique_ptr<SimServices> services = std::make_unique<SimServices>(desktop, home.path());
};

}  // namespace norvale::sim
