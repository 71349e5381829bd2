/*
 * Appends the program's calls and the desktop's journal lines to growing lists, and posts jobs to
 * the program's main loop.
 */
#include "Platform/Sim/DesktopRecord.h"

#include "Runtime/MainLoop.h"

namespace norvale::sim {

void DesktopRecord::note(std::string line) {
    journal.push_back(line);
    // The line is in the journal before the echo runs, so an echo that reads the journal finds it
    // there.
    if (echo) echo(line);
}

void DesktopRecord::record(SimDesktop::Call call) { calls.push_back(std::move(call)); }

void DesktopRecord::record(SimDesktop::CallKind kind, int pid, AXElement element, std::string name, AXValue value,
                           std::uint32_t window, std::vector<std::string> arguments) {
    SimDesktop::Call call;
    call.kind = kind;
    call.pid = pid;
    call.element = element;
    call.name = std::move(name);
    call.value = std::move(value);
    call.window = window;
    call.arguments = std::move(arguments);
    calls.push_back(std::move(call));
}

void postToProgram(std::function<void()> job) {
    // The job is queued, not run here, so the caller's own work goes on before the handlers'.
    if (MainLoop::isInstalled()) MainLoop::current().post(std::move(job));
}

}  // namespace norvale::sim
