#pragma once

// The system tools run as real processes, for everything the simulated Mac does not answer itself.

#include "Platform/Tools.h"

namespace norvale {

class RealTools : public Tools {
public:
    std::expected<ToolResult, ToolError> run(const std::string& path, const std::vector<std::string>& arguments,
                                             double timeout) override;
    std::expected<void, ToolError> launch(const std::string& path, const std::vector<std::string>& arguments) override;
};

}  // namespace norvale
