// Apple-event descriptors as replies bring them, and the script values read from them. The input spells a
// descriptor tree: each node a tag byte, then a raw descriptor (a type from the table or four bytes of
// its own, a length and data), a list or a record of nodes.

#include "Browsers/ScriptValue.h"
#include "Platform/AEDesc.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace {

using namespace norvale;
namespace dt = descriptor_type;

constexpr std::array<FourCharCode, 21> kTypes{
    dt::null,  dt::boolean,     dt::trueValue,       dt::falseValue, dt::int16,  dt::int32,           dt::float32,
    dt::float64, dt::int64,     dt::uint32,          dt::utf8Text,   dt::type,   dt::enumerated,      dt::absoluteOrdinal,
    dt::list,  dt::record,      dt::objectSpecifier, dt::rectangle,  fourCharCode("utxt"), fourCharCode("TEXT"),
    fourCharCode("msng")};

// Deep enough for any reply and past the script value's own bound.
constexpr int kMaxBuildDepth = 120;

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

    AEDesc node(int depth) {
        std::uint8_t tag = next();
        if (depth >= kMaxBuildDepth) tag &= 0xFC;
        switch (tag & 3) {
        case 1: {
            auto list = AEDesc::list();
            for (int count = next() % 9; count > 0 && !done(); --count) list.append(node(depth + 1));
            return list;
        }
        case 2: {
            auto record = AEDesc::record();
            for (int count = next() % 9; count > 0 && !done(); --count) {
                FourCharCode keyword = code();
                record.put(keyword, node(depth + 1));
            }
            if (tag & 4) {
                if (auto specifier = record.coerced(dt::objectSpecifier)) return *specifier;
            }
            return record;
        }
        default: {
            FourCharCode type = tag & 4 ? code() : kTypes[next() % kTypes.size()];
            std::vector<std::uint8_t> data;
            for (int length = next() % 33; length > 0 && !done(); --length) data.push_back(next());
            return AEDesc::raw(type, std::move(data));
        }
        }
    }

private:
    bool done() const { return at >= bytes.size(); }
    std::uint8_t next() { return done() ? 0 : bytes[at++]; }
    FourCharCode code() {
        FourCharCode value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | next();
        return value;
    }

    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void read(const AEDesc& descriptor) {
    (void)descriptor.booleanValue();
    (void)descriptor.doubleValue();
    (void)descriptor.int32Value();
    (void)descriptor.int64Value();
    (void)descriptor.typeCodeValue();
    (void)descriptor.stringValue();
    (void)descriptor.item(1);
    (void)descriptor.item(static_cast<std::int64_t>(descriptor.count()) + 1);
    for (auto keyword : descriptor.keywords()) (void)descriptor.param(keyword);
}

}  // namespace

// A reply's worth: longer inputs only repeat what these bytes can spell, more slowly.
constexpr std::size_t kMaxInput = 4096;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader reader(std::span(data, std::min(size, kMaxInput)));
    AEDesc descriptor = reader.node(0);
    read(descriptor);
    for (auto type : kTypes) {
        if (auto coerced = descriptor.coerced(type)) read(*coerced);
    }
    ScriptValue value(descriptor);
    (void)value.string();
    (void)value.integer();
    (void)value.boolValue();
    (void)value[0].string();
    return 0;
}
