#include "Foundation/LargeBuffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace norvale {

namespace {

// From this size a buffer is mapped on its own with its pages made at once, instead of one fault per page
// as the decoder first writes it.
constexpr std::size_t kMappedFrom = std::size_t{8} << 20;

std::uint8_t* allocate(std::size_t size) {
    if (size < kMappedFrom) {
        void* bytes = std::malloc(std::max<std::size_t>(size, 1));
        if (bytes == nullptr) throw std::bad_alloc();
        return static_cast<std::uint8_t*>(bytes);
    }
    void* bytes = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (bytes == MAP_FAILED) throw std::bad_alloc();
    return static_cast<std::uint8_t*>(bytes);
}

}  // namespace

LargeBuffer::LargeBuffer(std::size_t size) : bytes(allocate(size), Release{size}), count(size) {}

void LargeBuffer::Release::operator()(std::uint8_t* bytes) const {
    if (allocated < kMappedFrom) {
        std::free(bytes);
    } else {
        ::munmap(bytes, allocated);
    }
}

void LargeBuffer::shrink(std::size_t size) {
    count = std::min(count, size);
}

}  // namespace norvale
