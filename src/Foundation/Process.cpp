/*
 * Starts child programs and either collects their output or lets them go. A collected run spawns
 * the child, feeds its input and drains its output in one poll loop, then waits for the exit and
 * turns the wait status into a result. One optional deadline covers both the loop and the final
 * wait. Whichever way a started child ends, it is waited for, so no zombie remains; a launched one
 * is reaped by a thread of its own.
 */
#include "Foundation/Process.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <system_error>
#include <thread>

extern char** environ;

namespace norvale::process {

namespace {

using Clock = std::chrono::steady_clock;

// Sole owner of a descriptor, closed when the scope ends. It cannot be copied, since two owners
// would close the same number twice, the second time perhaps hitting an unrelated file. -1 means
// none, which makes a repeated reset harmless.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    void reset() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

ProcessFailure failure(ProcessFailure::Kind kind, std::string description, int code) {
    return ProcessFailure{kind, std::move(description), code};
}

ProcessFailure launchFailure(const std::string& executable, int code) {
    return failure(ProcessFailure::Kind::launch,
                   fmt::format("The program “{}” couldn’t be started: {}.", executable, std::system_category().message(code)),
                   code);
}

ProcessFailure ioFailure(int code) {
    return failure(ProcessFailure::Kind::io,
                   fmt::format("The pipe to the program failed: {}.", std::system_category().message(code)), code);
}

// Standard input and output go to the given descriptors, or to /dev/null when one is -1; standard error
// always goes to /dev/null. The child starts with no blocked signals and every signal at its default, so
// a parent that ignores SIGPIPE does not pass that on.
std::expected<pid_t, ProcessFailure> spawn(const std::string& executable, const std::vector<std::string>& arguments,
                                           int input, int output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) {
        // The duplicate does not inherit close-on-exec, so the child keeps its standard stream
        // while the original descriptors vanish at exec.
        posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (output >= 0) {
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // The mask and the default set above take effect only through these flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    // posix_spawn wants mutable pointers; these borrow the strings' own storage, which must stay
    // unchanged until the call returns.
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    // The error comes back as the return value, not through errno.
    int error = ::posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return std::unexpected(launchFailure(executable, error));
    return pid;
}

// Reaps the child, retrying when a signal interrupts the wait. Afterwards the system may reuse the
// pid, so it must not be signalled or waited for again.
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

ProcessResult resultOf(int status, std::string output) {
    ProcessResult result;
    result.standardOutput = std::move(output);
    result.exited = WIFEXITED(status);
    // A child that calls exit(3) gives exited true and status 3; one ended by SIGKILL gives exited
    // false and status 9.
    result.status = result.exited ? WEXITSTATUS(status) : (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return result;
}

// The time-out to hand to poll: -1, which waits without end, when there is no deadline, and 0,
// which only checks, once it has passed.
int millisecondsLeft(std::optional<Clock::time_point> deadline) {
    if (!deadline) return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1'000'000));
}

// Waits for the child's exit until the deadline; false when it has not ended by then. A pidfd lets the
// wait sleep in poll; without one (an old kernel) the child is looked at every 10 ms.
bool exitsBefore(pid_t pid, std::optional<Clock::time_point> deadline) {
    if (!deadline) return true;
    Descriptor process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (process.fd >= 0) {
        pollfd watch{process.fd, POLLIN, 0};
        while (true) {
            int ready = ::poll(&watch, 1, millisecondsLeft(deadline));
            if (ready > 0) return true;
            if (ready == 0) return false;
            if (errno != EINTR) return false;
        }
    }
    while (Clock::now() < *deadline) {
        siginfo_t info{};
        // WNOWAIT leaves the child unreaped so that the later waitFor still gets its status. With
        // WNOHANG the call also succeeds when nothing has ended; si_pid then stays 0, hence the
        // comparison.
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

std::expected<ProcessResult, ProcessFailure> run(const ProcessRequest& request) {
    int outputPipe[2];
    if (::pipe2(outputPipe, O_CLOEXEC) != 0) return std::unexpected(ioFailure(errno));
    Descriptor outputRead(outputPipe[0]);
    Descriptor outputWrite(outputPipe[1]);

    // Input goes through a socket rather than a pipe so that a child that exits without reading it
    // answers the write with EPIPE (MSG_NOSIGNAL) instead of a SIGPIPE to the whole program.
    Descriptor inputOurs;
    Descriptor inputTheirs;
    if (request.standardInput) {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return std::unexpected(ioFailure(errno));
        inputOurs.fd = pair[0];
        inputTheirs.fd = pair[1];
    }

    auto spawned = spawn(request.executable, request.arguments, inputTheirs.fd, outputWrite.fd);
    if (!spawned) return std::unexpected(spawned.error());
    pid_t pid = *spawned;
    // The parent must drop its copies of the child's ends: while it held the output's write end,
    // reading would never reach end of file.
    outputWrite.reset();
    inputTheirs.reset();

    std::optional<Clock::time_point> deadline;
    if (request.timeout) {
        deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*request.timeout));
    }
    // Kills before reaping, or the wait could last as long as the child. It reads the time-out
    // unchecked, which holds because both callers get here only when a deadline exists.
    auto killed = [&] {
        ::kill(pid, SIGKILL);
        waitFor(pid);
        return std::unexpected(failure(ProcessFailure::Kind::timedOut,
                                       fmt::format("The program “{}” didn’t finish within {} seconds and was stopped.",
                                                   request.executable, *request.timeout),
                                       0));
    };

    std::string output;
    std::string_view pendingInput = request.standardInput ? std::string_view(*request.standardInput) : std::string_view();
    // With nothing to send, closing at once gives the child end of file on its input.
    if (inputOurs.fd >= 0 && pendingInput.empty()) inputOurs.reset();
    char chunk[65536];
    // Both directions share one loop because sending all input first could deadlock: a child
    // blocked on a full output pipe stops reading. Output ends only when every process holding the
    // write end has closed it, including any the child started.
    while (outputRead.fd >= 0 || inputOurs.fd >= 0) {
        pollfd watched[2];
        nfds_t count = 0;
        if (outputRead.fd >= 0) watched[count++] = {outputRead.fd, POLLIN, 0};
        if (inputOurs.fd >= 0) watched[count++] = {inputOurs.fd, POLLOUT, 0};
        int ready = ::poll(watched, count, millisecondsLeft(deadline));
        if (ready < 0) {
            if (errno == EINTR) continue;
            // Saved first, since kill and waitpid may overwrite errno.
            int code = errno;
            ::kill(pid, SIGKILL);
            waitFor(pid);
            return std::unexpected(ioFailure(code));
        }
        if (ready == 0) return killed();
        for (nfds_t i = 0; i < count; ++i) {
            // Hang-ups and errors are reported here too, unasked; the read or send below then
            // meets them as end of file or a failure.
            if (watched[i].revents == 0) continue;
            if (watched[i].fd == outputRead.fd) {
                ssize_t got = ::read(outputRead.fd, chunk, sizeof chunk);
                if (got > 0) {
                    output.append(chunk, static_cast<std::size_t>(got));
                } else if (got == 0 || errno != EINTR) {
                    outputRead.reset();
                }
            } else {
                // Being writable promises room for some bytes, not all, so a blocking send could
                // stall the loop and leave the output undrained. If 65,536 of 200,000 bytes are
                // taken, the remaining 134,464 wait for the next round.
                ssize_t sent = ::send(inputOurs.fd, pendingInput.data(), pendingInput.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent > 0) pendingInput.remove_prefix(static_cast<std::size_t>(sent));
                // A child that stops reading its input is no failure; it simply gets no more of it.
                if (pendingInput.empty() || (sent < 0 && errno != EAGAIN && errno != EINTR)) inputOurs.reset();
            }
        }
    }
    // A child can close its output and keep running, so the deadline still applies here. Without
    // one this returns at once and the wait below does the blocking.
    if (!exitsBefore(pid, deadline)) return killed();
    return resultOf(waitFor(pid), std::move(output));
}

std::expected<void, ProcessFailure> launch(const std::string& executable, const std::vector<std::string>& arguments) {
    auto spawned = spawn(executable, arguments, -1, -1);
    if (!spawned) return std::unexpected(spawned.error());
    pid_t pid = *spawned;
    // The thread holds its own copy of the pid and nothing else, so it can outlive this call.
    std::thread([pid] { waitFor(pid); }).detach();
    return {};
}

}  // namespace norvale::process
