#include "Platform/RealTools.h"

#include "Foundation/Process.h"

namespace norvale {

namespace {
ToolError toolError(const ProcessFailure& failure) {
    return ToolError{failure.kind == ProcessFailure::Kind::timedOut ? ToolError::Kind::timedOut
                                                                    : ToolError::Kind::launchFailed,
                     failure.description};
}
}  // namespace

std::expected<ToolResult, ToolError> RealTools::run(const std::string& path, const std::vector<std::string>& arguments,
                                                    double timeout) {
    ProcessRequest request{path, arguments, std::nullopt, std::nullopt};
    if (timeout > 0) request.timeout = timeout;
    auto result = process::run(request);
    if (!result) return std::unexpected(toolError(result.error()));
    // A tool ended by a signal reports it as a shell would, 128 plus the signal's number, so it never
    // reads as success.
    int status = result->exited ? result->status : 128 + result->status;
    return ToolResult{status, std::move(result->standardOutput)};
}

std::expected<void, ToolError> RealTools::launch(const std::string& path, const std::vector<std::string>& arguments) {
    auto launched = process::launch(path, arguments);
    if (!launched) return std::unexpected(toolError(launched.error()));
    return {};
}

}  // namespace norvale
