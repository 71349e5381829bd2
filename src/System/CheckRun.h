#pragma once

#include <span>
#include <string>

// Whether the process was launched for one of its staged check runs, in which it takes no window pictures
// and asks for no permission.
namespace norvale::CheckRun {

// Worked out once from the process's launch arguments.
bool isCheckRun();
// True when any argument begins with "-try", "-render", "-snapshot" or "-measure".
bool isCheckRun(std::span<const std::string> arguments);

// Whether window pictures may be taken: false in a check run, else the system's screen-capture preflight,
// which never asks the user.
bool picturesAllowed();

}  // namespace norvale::CheckRun
