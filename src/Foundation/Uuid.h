#pragma once

// A UUID in its canonical 36-character text (8-4-4-4-12 hexadecimal digits), written with upper-case
// letters as the platform writes them; lower-case text reads as well.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvale {

class Uuid {
public:
    // A new random (version 4) UUID.
    static Uuid random();
    // Absent for anything but the canonical 36-character form.
    static std::optional<Uuid> parse(std::string_view text);

    std::string text() const;

    auto operator<=>(const Uuid&) const = default;

private:
    Uuid() = default;
    std::array<std::uint8_t, 16> bytes{};
};

}  // namespace norvale
