/*
 * Turns the workspace's callback into something a coroutine can wait for: the callback resolves a
 * future, and an error it delivers becomes the failure's sentence.
 */
#include "Browsers/OpenWithWorkspace.h"

#include "Foundation/Url.h"
#include "Platform/Platform.h"
#include "Platform/Workspace.h"

#include <optional>
#include <vector>

namespace norvale {

Task<BrowserSource::Result<void>> openWithWorkspace(std::string address, std::string applicationPath) {
    auto url = Url::parse(address);
    if (!url) co_return BrowserSource::Result<void>{};
    // The callback keeps its own copy of this future, so the await below relies on both copies
    // sharing one state.
    Future<std::optional<OpenError>> answer;
    // The workspace is handed the URL as parsed: text outside URL syntax goes encoded.
    platform::workspace().open(std::vector<std::string>{url->text()}, applicationPath, OpenConfiguration{},
                               [answer](std::optional<OpenError> error) mutable { answer.resolve(std::move(error)); });
    std::optional<OpenError> error = co_await answer;
    if (error) co_return std::unexpected(SourceFailure::other(error->localizedDescription));
    co_return BrowserSource::Result<void>{};
}

}  // namespace norvale
