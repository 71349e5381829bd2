#pragma once

#include <mutex>
#include <utility>

namespace norvale {

// A value that is only reached while its lock is held.
template <typename T>
class Locked {
public:
    Locked() = default;
    explicit Locked(T value) : value(std::move(value)) {}

    template <typename Fn>
    decltype(auto) with(Fn&& fn) {
        std::lock_guard lock(mutex);
        return std::forward<Fn>(fn)(value);
    }
    template <typename Fn>
    decltype(auto) with(Fn&& fn) const {
        std::lock_guard lock(mutex);
        return std::forward<Fn>(fn)(value);
    }
    T copy() const {
        std::lock_guard lock(mutex);
        return value;
    }

private:
    mutable std::mutex mutex;
    T value{};
};

}  // namespace norvale
