/*
 * Prints the name of the missing part to stderr, then aborts without returning.
 */
#include "Runtime/Installed.h"

#include <cstdio>
#include <cstdlib>

namespace norvale {

void failUninstalled(const char* part) {
    std::fprintf(stderr, "norvale: %s was read before the program built it, or after it went\n", part);
    std::fflush(stderr);
    std::abort();
}

}  // namespace norvale
