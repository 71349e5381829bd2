#include "Foundation/Uuid.h"

#include <uuid/uuid.h>

#include <cstring>

namespace norvale {

Uuid Uuid::random() {
    uuid_t value;
    uuid_generate_random(value);
    Uuid uuid;
    std::memcpy(uuid.bytes.data(), value, uuid.bytes.size());
    return uuid;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    // libuuid reads a terminated string and checks the length, the hyphens and every digit itself.
    if (text.size() != 36) return std::nullopt;
    std::string terminated(text);
    uuid_t value;
    if (uuid_parse(terminated.c_str(), value) != 0) return std::nullopt;
    Uuid uuid;
    std::memcpy(uuid.bytes.data(), value, uuid.bytes.size());
    return uuid;
}

std::string Uuid::text() const {
    uuid_t value;
    std::memcpy(value, bytes.data(), bytes.size());
    char out[37];
    uuid_unparse_upper(value, out);
    return std::string(out, 36);
}

}  // namespace norvale
