/*
 * Stands in for two command-line tools and passes other paths to the fallback, if there is one.
 * `run` and `launch` choose by exact path: `sdef` prints a bundle's scripting dictionary, and
 * `open` turns its arguments into calls on the desktop. A tool that ran and failed is a result
 * with a non-zero exit status; a `ToolError` means that it did not start or did not finish. The
 * mutex guards the list of runs and the count of hung calls.
 */
#include "Platform/Sim/SimTools.h"

#include "Platform/Sim/SimDesktop+State.h"

#include <fmt/format.h>

#include <filesystem>

namespace norvale::sim {

namespace {

constexpr const char* kSdef = "/usr/bin/sdef";
constexpr const char* kOpen = "/usr/bin/open";

ToolError timedOut(const std::string& path, double timeout) {
    return ToolError{ToolError::Kind::timedOut, fmt::format("{} did not finish within {} seconds", path, timeout)};
}

// Makes paths comparable: "/Applications/Norvale.app/" loses its slash, while "/" alone is kept.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// "-a" takes a path or an application's name, as the real tool does.
std::optional<std::string> applicationPath(const SimDesktop& desktop, const std::string& named) {
    // Anything with a slash is taken as a path without checking that a bundle is there; the
    // desktop decides that when asked to open it.
    if (named.find('/') != std::string::npos) return withoutTrailingSlash(named);
    for (const auto& bundle : desktop.bundles()) {
        // The stem of "/Applications/Norvale.app" is "Norvale". Matching is exact, case included,
        // and the first bundle that fits wins.
        std::string stem = std::filesystem::path(bundle.path).stem().string();
        if (stem == named || bundle.info.name == named || bundle.info.displayName == named) return bundle.path;
    }
    return std::nullopt;
}

}  // namespace

SimTools::SimTools(SimDesktop& desktop, Tools* fallback) : desktop(desktop), fallback(fallback) {}

SimTools::~SimTools() {
    // Wakes hung `sdef` calls, then waits until each has lowered `waiting`, since they still use
    // the mutex and the condition variable on their way out.
    released.close();
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return waiting == 0; });
}

std::expected<ToolResult, ToolError> SimTools::run(const std::string& path, const std::vector<std::string>& arguments,
                                                   double timeout) {
    if (path == kSdef) {
        record(path, arguments);
        return sdef(arguments, timeout);
    }
    if (path == kOpen) {
        record(path, arguments);
        return open(arguments);
    }
    // Runs handed to the fallback are not recorded, so `runs()` lists just those answered here.
    if (fallback) return fallback->run(path, arguments, timeout);
    record(path, arguments);
    return std::unexpected(ToolError{ToolError::Kind::launchFailed, fmt::format("The file “{}” doesn’t exist.", path)});
}

std::expected<void, ToolError> SimTools::launch(const std::string& path, const std::vector<std::string>& arguments) {
    if (path == kOpen) {
        record(path, arguments);
        // The exit status is dropped, as `launch` reports only whether the tool started. The
        // desktop has already acted when this returns.
        open(arguments);
        return {};
    }
    // A dictionary printed to nobody changes nothing on the desktop.
    if (path == kSdef) {
        record(path, arguments);
        return {};
    }
    if (fallback) return fallback->launch(path, arguments);
    record(path, arguments);
    return std::unexpected(ToolError{ToolError::Kind::launchFailed, fmt::format("The file “{}” doesn’t exist.", path)});
}

std::expected<ToolResult, ToolError> SimTools::sdef(const std::vector<std::string>& arguments, double timeout) {
    if (arguments.size() != 1) return ToolResult{1, ""};
    auto bundle = desktop.bundle(withoutTrailingSlash(arguments.front()));
    if (!bundle || bundle->scriptingDictionary.empty()) return ToolResult{1, ""};
    const auto& behaviour = bundle->sdef;
    // A time-out of zero or less means no limit: a hung call then waits for its release, and a
    // delay is ignored.
    bool limited = timeout > 0;
    if (behaviour.hangs) {
        std::unique_lock lock(mutex);
        ++waiting;
        // The mark is taken under the lock that covers `waiting`, so a release by someone who has
        // seen the count comes after it.
        std::uint64_t since = released.mark();
        lock.unlock();
        bool answered = released.wait(since, limited ? std::optional(timeout) : std::nullopt);
        lock.lock();
        --waiting;
        ended.notify_all();
        // A released call goes on below and answers as if it had never hung.
        if (!answered) return std::unexpected(timedOut(kSdef, timeout));
    } else if (limited && behaviour.delay >= timeout) {
        // A delay equal to the time-out already fails: with a limit of 5, a delay of 5 times out
        // and one of 4 answers. No time is spent waiting in either case.
        return std::unexpected(timedOut(kSdef, timeout));
    }
    if (behaviour.exitStatus != 0) return ToolResult{behaviour.exitStatus, ""};
    return ToolResult{0, bundle->scriptingDictionary};
}

// The forms the program uses: "-na <app> [--args ...]", "-a <app> <url>...", "<url>...".
ToolResult SimTools::open(const std::vector<std::string>& arguments) {
    OpenConfiguration configuration;
    std::optional<std::string> application;
    std::vector<std::string> items;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "--args") {
            // The rest belongs to the opened application, even words that look like flags.
            configuration.arguments.assign(arguments.begin() + static_cast<std::ptrdiff_t>(index) + 1, arguments.end());
            break;
        }
        if (argument.size() > 1 && argument.front() == '-') {
            // Flags may be joined. In "-na Norvale", `n` is passed over and `a` takes the next
            // argument, moving `index` on so that "Norvale" is not read again as an item. An `a`
            // with nothing after it, or an unknown flag, gives status 1 before anything is opened.
            for (char flag : argument.substr(1)) {
                if (flag == 'n') continue;  // a new instance: the desktop launches one when none runs
                if (flag == 'g') {
                    configuration.activates = false;
                } else if (flag == 'a' && index + 1 < arguments.size()) {
                    application = applicationPath(desktop, arguments[++index]);
                    if (!application) return ToolResult{1, ""};
                } else {
                    return ToolResult{1, ""};
                }
            }
            continue;
        }
        items.push_back(argument);
    }
    if (application) {
        // With no items the application is simply opened; otherwise the items go to it together in
        // one call.
        auto opened = items.empty() ? desktop.access()->openApplication(*application, configuration)
                                    : desktop.access()->openURLs(items, *application, configuration);
        return ToolResult{opened ? 0 : 1, ""};
    }
    if (items.empty()) return ToolResult{1, ""};
    // One failure does not stop the rest: if the first of two items fails, the second is still
    // tried and the status is 1.
    int status = 0;
    for (const auto& item : items)
        if (!desktop.access()->openURL(item)) status = 1;
    return ToolResult{status, ""};
}

void SimTools::record(const std::string& path, const std::vector<std::string>& arguments) {
    std::lock_guard lock(mutex);
    recorded.push_back(Run{path, arguments});
}

std::vector<SimTools::Run> SimTools::runs() const {
    std::lock_guard lock(mutex);
    return recorded;
}

// Bundles keep their `hangs` setting, so a later `sdef` call takes the waiting path again.
void SimTools::releaseHung() { released.release(); }

int SimTools::hungCalls() const {
    std::lock_guard lock(mutex);
    return waiting;
}

}  // namespace norvale::sim
