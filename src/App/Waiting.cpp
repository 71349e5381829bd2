/*
 * Logs one notice with the given name and returns, leaving all else unchanged.
 */
#include "App/Waiting.h"

#include "Runtime/Log.h"

namespace norvale {

void waitingFor(std::string_view what) {
    static const Logger log(kBundleIdentifier, "startup");
    log.notice("{} is not built yet; nothing happens", what);
}

}  // namespace norvale
