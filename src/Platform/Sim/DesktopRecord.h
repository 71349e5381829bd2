#pragma once

// What the simulated desktop keeps of what happened: the program's requests in order, and the journal of
// what the desktop did, one sentence each, echoed to whoever prints a staged run.

#include "Platform/Sim/SimDesktop.h"

#include <functional>
#include <string>
#include <vector>

namespace norvale::sim {

struct DesktopRecord {
    std::vector<SimDesktop::Call> calls;
    std::vector<std::string> journal;
    std::function<void(const std::string&)> echo;

    void note(std::string line);
    void record(SimDesktop::Call call);
    void record(SimDesktop::CallKind kind, int pid = 0, AXElement element = {}, std::string name = {}, AXValue value = {},
                std::uint32_t window = 0, std::vector<std::string> arguments = {});
};

// Hands a notification to the program on its main loop, in the order the desktop made them. Without a
// loop nobody can be listening yet, and the notification reaches no one.
void postToProgram(std::function<void()> job);

}  // namespace norvale::sim
