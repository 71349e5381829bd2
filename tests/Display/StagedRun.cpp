/*
 * Starts the program on a test's X server and talks to it in lines. The constructor passes display
 * and folders through the environment, step() writes to the child, and said() and output() read
 * whatever lines Child reports at that moment.
 */
#include "Display/StagedRun.h"

#include <algorithm>

namespace norvale::testing {

StagedRun::StagedRun(const XServer& server, const std::filesystem::path& scene, const std::filesystem::path& folder)
    : program({NORVALE_PROGRAM, "-try", scene.string()},
              // On the display, never offscreen, and with a simulated home kept apart from every other run.
              Child::environment({"DISPLAY=" + server.display(), "XDG_DATA_HOME=" + (folder / "data").string(),
                                  "XDG_RUNTIME_DIR=" + folder.string()},
                                 {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY"})) {}

StagedRun::~StagedRun() {
    if (!program.running()) return;
    step("q");
    // Child's own destructor runs only after this body, so the program gets its chance to quit
    // first.
    program.wait(20);
}

void StagedRun::step(std::string_view line) {
    program.write(line);
    program.write("\n");
}

bool StagedRun::said(std::string_view part) {
    const auto& lines = program.lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

std::string StagedRun::output() {
    std::string text;
    for (const std::string& line : program.lines()) text += line + "\n";
    return text;
}

}  // namespace norvale::testing
