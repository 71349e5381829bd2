#pragma once

// User defaults: named domains of property-list values, each kept as a property-list file by the
// system. The program's own domain is its bundle identifier; a suite is another domain opened by name
// (the predecessor product's settings); other apps' domains ("com.apple.symbolichotkeys") are read the
// same way. Values are copied in and out: nothing here hands out a live reference into a domain.

#include "Foundation/PlistValue.h"

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace norvale {

struct DefaultsError {
    std::string description;
    bool operator==(const DefaultsError&) const = default;
};

class DefaultsDomain {
public:
    virtual ~DefaultsDomain() = default;

    virtual const std::string& name() const = 0;

    virtual std::optional<PlistValue> value(std::string_view key) const = 0;
    virtual void set(std::string_view key, PlistValue value) = 0;
    virtual void remove(std::string_view key) = 0;
    // Every key and value of the domain as it is stored.
    virtual PlistValue::Dictionary all() const = 0;
    // Reads the domain again from its file, for values another process may have written since.
    virtual void synchronize() = 0;

    bool has(std::string_view key) const { return value(key).has_value(); }

    // Typed readers. Each answers only for a stored value of its own kind, so a reader can tell a missing
    // key or another kind (an integer 1 where a Boolean was expected) from a real value and use its own
    // default for both.
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<std::string> text(std::string_view key) const;
    std::optional<PlistValue::Data> data(std::string_view key) const;
    std::optional<PlistValue::Array> array(std::string_view key) const;
    std::optional<PlistValue::Dictionary> dictionary(std::string_view key) const;
};

class Defaults {
public:
    virtual ~Defaults() = default;

    // The program's own domain, "app.norvale.Norvale".
    virtual DefaultsDomain& standard() = 0;
    // A suite by name. Opening fails for a name that can't be a domain of its own (the program's own
    // identifier, the global domain, a name that is not a plain file name) and where the system refuses.
    virtual std::expected<std::shared_ptr<DefaultsDomain>, DefaultsError> suite(std::string_view name) = 0;
    // Another application's domain, read as that application keeps it.
    virtual std::expected<std::shared_ptr<DefaultsDomain>, DefaultsError> domain(std::string_view name) = 0;
};

}  // namespace norvale
