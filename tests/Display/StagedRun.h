#pragma once

// The program itself, `norvale -try SCENE`, on a test's X server: a simulated home and settings of its
// own, the staged steps written to it, and what it prints (the simulated desktop's journal among it)
// read back.

#include "Display/Child.h"
#include "Display/XServer.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace norvale::testing {

class StagedRun {
public:
    StagedRun(const XServer& server, const std::filesystem::path& scene, const std::filesystem::path& folder);
    // Quits the program as a person would, with q.
    ~StagedRun();
    StagedRun(const StagedRun&) = delete;
    StagedRun& operator=(const StagedRun&) = delete;

    // One staged step: "panel", "settings", "next", ...
    void step(std::string_view line);
    // Some line the program printed holds `part`.
    bool said(std::string_view part);
    bool running() { return program.running(); }
    // Everything it printed, for a failure's message.
    std::string output();

private:
    Child program;
};

}  // namespace norvale::testing
