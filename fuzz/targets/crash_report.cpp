// A crash report from the system's report folders: a JSON header line, then a JSON body.

#include "Foundation/Text.h"
#include "FuzzSupport.h"
#include "Support/DiagnosticReport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = norvale::fuzz::text(data, size);
    const auto lines = norvale::DiagnosticReport::summarizeCrash(text, "Norvale-fuzz.ips", 12);
    norvale::fuzz::require(!lines.empty() && lines.front().starts_with("Norvale-fuzz.ips"),
                           "a summary opens with the file's name");
    // The summary goes onto the pasteboard as text: cutting symbols and backtraces must not split a character.
    if (norvale::text::isValidUtf8(text)) {
        for (const auto& line : lines) norvale::fuzz::require(norvale::text::isValidUtf8(line), "a summary of text is text");
    }
    return 0;
}
