#pragma once

// Observation: a store keeps the fields that views and models read as `Observed<T>`. Reading a field
// inside `track(body, onChange)` records it; the next write of an unequal value (or a forced write) calls
// `onChange` once, after the write, and the scope is done. A body that wants to keep watching calls
// `track` again from `onChange`, which is what a view's rebuild does. Main thread only.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace norvale {

class ObservationScope {
public:
    explicit ObservationScope(std::function<void()> onChange) : onChange(std::move(onChange)) {}
    // Stops the scope from firing.
    void cancel() { fired = true; }
    bool isDone() const { return fired; }
    void fire() {
        if (fired) return;
        fired = true;
        auto handler = std::move(onChange);
        if (handler) handler();
    }

private:
    std::function<void()> onChange;
    bool fired = false;
};

using Tracking = std::shared_ptr<ObservationScope>;

namespace detail {
Tracking currentTrackingScope();
void pushTrackingScope(Tracking scope);
void popTrackingScope();
}  // namespace detail

// Runs `body`, recording every observed field it reads into a new innermost scope; `onChange` runs once
// when any of them changes. The scope lives as long as the returned handle: an owner that keeps it as a
// member can never be called after it is gone, and dropping the handle cancels the observation.
[[nodiscard]] Tracking track(const std::function<void()>& body, std::function<void()> onChange);

// The part of an observed field that remembers who read it.
class ObservationRegistrar {
public:
    void access() const;
    void changed();

private:
    // Fields hold no scope alive: a scope whose handle went is skipped.
    mutable std::vector<std::weak_ptr<ObservationScope>> scopes;
};

template <typename T>
class Observed {
public:
    Observed() = default;
    explicit Observed(T initial) : value(std::move(initial)) {}
    Observed(const Observed&) = delete;
    Observed& operator=(const Observed&) = delete;

    // Reads the value and records the read in the current tracking scope.
    const T& get() const {
        registrar.access();
        return value;
    }
    const T& operator()() const { return get(); }
    // Reads without recording.
    const T& peek() const { return value; }

    // Writes; observers hear of it only when the value differs.
    void set(T newValue) {
        if (value == newValue) return;
        value = std::move(newValue);
        registrar.changed();
    }
    // Writes even a value equal to the stored one (its equality may leave fields out, as a place's
    // leaves out its title and time); observers hear of it only when the value differs.
    void store(T newValue) {
        bool differs = !(value == newValue);
        value = std::move(newValue);
        if (differs) registrar.changed();
    }
    // Writes and always tells the observers.
    void force(T newValue) {
        value = std::move(newValue);
        registrar.changed();
    }
    // Changes the value in place and always tells the observers.
    template <typename Fn>
    void mutate(Fn&& fn) {
        std::forward<Fn>(fn)(value);
        registrar.changed();
    }
    // Tells the observers without a write (for changes made elsewhere that this field stands for).
    void touch() { registrar.changed(); }

private:
    T value{};
    ObservationRegistrar registrar;
};

}  // namespace norvale
