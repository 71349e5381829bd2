#pragma once

#include <span>
#include <string>

// Whether the process was launched for one of its check runs, which only draw or measure views: they take
// no window pictures and ask for no permission. The staged run (`-try`) is the whole program on a simulated
// Mac, so it is not one of them.
namespace norvale::CheckRun {

// Worked out once from the process's launch arguments.
bool isCheckRun();
// True when any argument begins with "-render", "-snapshot" or "-measure".
bool isCheckRun(std::span<const std::string> arguments);

// Whether window pictures may be taken: false in a check run, else the system's screen-capture preflight,
// which never asks the user.
bool picturesAllowed();

}  // namespace norvale::CheckRun
