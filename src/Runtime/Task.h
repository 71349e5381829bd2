#pragma once

// Coroutine tasks on the main loop.
//
// A `Task<T>` is lazy: it starts when it is awaited or handed to `spawn`, runs on the loop's thread up to
// its first suspension, and resumes on the loop's thread after every await. Work that blocks runs on a
// `SerialQueue` (`co_await queue.run(fn)`) or on a declared queue of width beyond one
// (`co_await detached(queue, fn)`); both hand a plain value back through `MainLoop::post`, so every
// awaiting caller resumes exactly once, on the loop.
//
// Failures are values: a task that can fail returns `std::expected`. An exception escaping a task ends the
// process, as it would escape any other event handler.
//
// g++ 12 destroys a temporary that is written inside a `co_await` expression twice when it has a
// destructor: a lambda capturing a `std::string` or a `shared_ptr` by value, or such a value passed by
// value to the awaited task (`co_await go(Place{...})`). Name it first and move it in, or hand the
// function and its arguments to `run` and `detached` apart (`scripts/check-coroutines` keeps this):
//
//   auto read = [path] { return files::readBytes(path); };
//   auto bytes = co_await detached(queues::sessionReads, std::move(read));
//   auto same = co_await detached(queues::sessionReads, files::readBytes, path);

#include "Runtime/MainLoop.h"

#include <atomic>
#include <coroutine>
#include <functional>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace norvale {

template <typename T = void>
class Task;

namespace detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    bool detached = false;

    std::suspend_always initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { std::terminate(); }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
            PromiseBase& promise = handle.promise();
            if (promise.detached) {
                handle.destroy();
                return std::noop_coroutine();
            }
            if (promise.continuation) return promise.continuation;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
};

template <typename T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& result) { value.emplace(std::forward<U>(result)); }
    T take() { return std::move(*value); }
};

template <>
struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() {}
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;
    using Value = T;

    Task() = default;
    explicit Task(Handle handle) : handle(handle) {}
    Task(Task&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (handle) handle.destroy();
    }

    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle.promise().continuation = awaiting;
        return handle;
    }
    T await_resume() { return handle.promise().take(); }

    // Hands the coroutine to itself: it runs to the end and frees itself.
    Handle release() noexcept { return std::exchange(handle, {}); }

private:
    Handle handle;
};

namespace detail {
template <typename T>
Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>{std::coroutine_handle<Promise<T>>::from_promise(*this)};
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>{std::coroutine_handle<Promise<void>>::from_promise(*this)};
}
}  // namespace detail

// Starts a task without waiting for it (the program's "Task { }"). Must be called on the loop's thread.
template <typename T>
void spawn(Task<T> task) {
    auto handle = task.release();
    if (!handle) return;
    handle.promise().detached = true;
    handle.resume();
}

// A value that arrives later, awaited by any number of tasks. Each waiter resumes once, on the loop, after
// `resolve`; a waiter that comes after the value is there goes on at once. Copies share one state.
template <typename T>
class Future {
    struct State {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    Future() : state(std::make_shared<State>()) {}

    bool isResolved() const { return state->value.has_value(); }
    const T& value() const { return *state->value; }

    // Loop thread only. Later calls are ignored: the first value wins.
    void resolve(T value) {
        if (state->value) return;
        state->value.emplace(std::move(value));
        auto waiters = std::exchange(state->waiters, {});
        for (auto waiter : waiters) MainLoop::current().post([waiter] { waiter.resume(); });
    }

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        T await_resume() const { return *state->value; }
    };
    Awaiter operator co_await() const { return Awaiter{state}; }

private:
    std::shared_ptr<State> state;
};

template <>
class Future<void> {
    Future<bool> inner;

public:
    bool isResolved() const { return inner.isResolved(); }
    void resolve() { inner.resolve(true); }
    struct Awaiter {
        Future<bool>::Awaiter inner;
        bool await_ready() const noexcept { return inner.await_ready(); }
        void await_suspend(std::coroutine_handle<> waiter) { inner.await_suspend(waiter); }
        void await_resume() const {}
    };
    Awaiter operator co_await() const { return Awaiter{inner.operator co_await()}; }
};

namespace detail {
template <typename T>
Task<void> resolveWhenDone(Task<T> task, Future<T> future) {
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        future.resolve();
    } else {
        future.resolve(co_await std::move(task));
    }
}
}  // namespace detail

// Starts `task` now and returns the future of its result, so that several callers can wait for one run.
template <typename T>
Future<T> share(Task<T> task) {
    Future<T> future;
    spawn(detail::resolveWhenDone(std::move(task), future));
    return future;
}

namespace detail {

// A callable with its arguments copied in, called once.
template <typename Work, typename... Arguments>
struct BoundCall {
    Work work;
    std::tuple<Arguments...> arguments;
    decltype(auto) operator()() { return std::apply(work, std::move(arguments)); }
};

template <typename Work, typename... Arguments>
auto bindCall(Work&& work, Arguments&&... arguments) {
    return BoundCall<std::decay_t<Work>, std::decay_t<Arguments>...>{
        std::forward<Work>(work), std::tuple<std::decay_t<Arguments>...>(std::forward<Arguments>(arguments)...)};
}

// Runs `work` on a lane of the installed loop's executor, then resumes the awaiting coroutine on the loop
// with its result.
template <typename Work>
class OffLoopAwaiter {
public:
    using Result = std::invoke_result_t<Work&>;
    using Stored = std::conditional_t<std::is_void_v<Result>, bool, Result>;

    OffLoopAwaiter(Work work, const void* lane, const BackgroundQueue& queue)
        : work(std::move(work)), lane(lane), queue(queue) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        MainLoop& loop = MainLoop::current();
        loop.background().submit(lane, queue, [this, awaiting, &loop] {
            if constexpr (std::is_void_v<Result>) {
                work();
                result.emplace(true);
            } else {
                result.emplace(work());
            }
            loop.post([awaiting] { awaiting.resume(); });
        });
    }
    Result await_resume() {
        if constexpr (!std::is_void_v<Result>) return std::move(*result);
    }

private:
    Work work;
    const void* lane;
    const BackgroundQueue& queue;
    std::optional<Stored> result;
};

}  // namespace detail

// `co_await detached(queue, work, arguments...)`: calls blocking `work(arguments...)` on the declared
// queue, beside the queue's other jobs up to its width, and resumes the caller on the loop with the plain
// result. The arguments are copied into the awaiter, so a caller passes named values and no temporary
// lives in its co_await expression.
template <typename Work, typename... Arguments>
auto detached(const BackgroundQueue& queue, Work&& work, Arguments&&... arguments) {
    return detail::OffLoopAwaiter(detail::bindCall(std::forward<Work>(work), std::forward<Arguments>(arguments)...),
                                  &queue, queue);
}

// Suspends the calling task for `seconds` on the loop's clock, which stops while the machine sleeps.
struct SleepAwaiter {
    double seconds;
    bool continuous = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) const {
        auto resume = [awaiting] { awaiting.resume(); };
        MainLoop& loop = MainLoop::current();
        (continuous ? loop.afterContinuous(seconds, resume) : loop.after(seconds, resume)).detach();
    }
    void await_resume() const noexcept {}
};
inline SleepAwaiter sleep(double seconds) { return SleepAwaiter{seconds}; }
// Suspends the calling task for `seconds` of the continuous clock, which counts the time the machine sleeps.
inline SleepAwaiter sleepContinuous(double seconds) { return SleepAwaiter{seconds, true}; }

// A flag a long task reads to stop early. Copies share one flag.
class CancelToken {
public:
    CancelToken() : flag(std::make_shared<std::atomic<bool>>(false)) {}
    void cancel() const { flag->store(true); }
    bool isCancelled() const { return flag->load(); }

private:
    std::shared_ptr<std::atomic<bool>> flag;
};

}  // namespace norvale
