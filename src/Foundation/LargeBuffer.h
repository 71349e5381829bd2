#pragma once

// A byte buffer of a fixed size, left uninitialised for whoever writes it whole: a file read straight
// into it, a decoder. A large one has all its pages made when it is allocated, because filling a hundred
// megabytes one page fault at a time costs more than the decoding that fills it.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace norvale {

class LargeBuffer {
public:
    explicit LargeBuffer(std::size_t size);

    std::uint8_t* buffer() { return bytes.get(); }
    const std::uint8_t* data() const { return bytes.get(); }
    std::size_t size() const { return count; }
    const std::uint8_t* begin() const { return bytes.get(); }
    const std::uint8_t* end() const { return bytes.get() + count; }

    // Keeps only the first `size` bytes (no more than there are).
    void shrink(std::size_t size);

private:
    // The allocated size picks how the bytes were allocated, so the release keeps it.
    struct Release {
        std::size_t allocated = 0;
        void operator()(std::uint8_t* bytes) const;
    };

    std::unique_ptr<std::uint8_t[], Release> bytes;
    std::size_t count;
};

}  // namespace norvale
