#pragma once

// Parts of the program that are still being built: a shortcut or menu line that reaches one does
// nothing yet, and says so in the log, so that a run shows what it would have done.

#include <string_view>

namespace norvale {

void waitingFor(std::string_view what);

}  // namespace norvale
