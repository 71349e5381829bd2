/*
 * Runs a program for a test over two pipes, one to its standard input and one from its output. The
 * constructor forks and starts it, write feeds it, and lines collects what it has printed so far
 * without waiting. running is the one place that reaps the child and records its status; wait and
 * the destructor go through it.
 */
#include "Display/Child.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace norvale::testing {

Child::Child(std::vector<std::string> arguments, std::vector<std::string> environment, int extra, bool quiet) {
    int toChild[2];
    int fromChild[2];
    // pid is still -1 on this path, so running reports false and the destructor has no process to
    // end.
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
    // These pointers lead into the strings of arguments, which must outlive the exec; the list
    // ends with a null pointer, as execvp requires.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], STDIN_FILENO);
        const int sink = quiet ? ::open("/dev/null", O_WRONLY) : fromChild[1];
        ::dup2(sink, STDOUT_FILENO);
        ::dup2(sink, STDERR_FILENO);
        if (extra >= 0) ::dup2(extra, 3);
        for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
            if (fd > 3) ::close(fd);
        ::environ = envp.data();
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input = toChild[1];
    output = fromChild[0];
    ::fcntl(output, F_SETFL, ::fcntl(output, F_GETFL) | O_NONBLOCK);
    // A child that has gone must not take the test with it when a step is still written to it.
    std::signal(SIGPIPE, SIG_IGN);
}

// A child that ignores SIGTERM can hold this up for 5 seconds; the wait after SIGKILL reaps it so
// that no zombie is left.
Child::~Child() {
    if (running()) {
        ::kill(pid, SIGTERM);
        if (!wait(5)) {
            ::kill(pid, SIGKILL);
            wait(5);
        }
    }
    if (input >= 0) ::close(input);
    if (output >= 0) ::close(output);
}

bool Child::running() {
    // Once the status is stored the child is reaped and its number may belong to another process,
    // so it must not be waited for again.
    if (pid <= 0 || status) return false;
    int raw = 0;
    if (::waitpid(pid, &raw, WNOHANG) == pid) {
        // A child ended by a signal reports 128 plus its number, as shells do: SIGTERM, 15, gives
        // 143.
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return false;
    }
    return true;
}

std::optional<int> Child::wait(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (running() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return status;
}

void Child::write(std::string_view text) {
    while (!text.empty() && input >= 0) {
        const ssize_t count = ::write(input, text.data(), text.size());
        // A pipe whose reader has gone returns -1 here, and the rest of the text is dropped.
        if (count <= 0) return;
        text.remove_prefix(std::size_t(count));
    }
}

const std::vector<std::string>& Child::lines() {
    char buffer[4096];
    for (;;) {
        const ssize_t count = output >= 0 ? ::read(output, buffer, sizeof buffer) : -1;
        // Nothing to read just now (-1) and the end of output (0) both stop the loop.
        if (count <= 0) break;
        pending.append(buffer, std::size_t(count));
    }
    // Text after the last newline waits in pending: "ab\ncd" gives "ab", and "cd" follows once its
    // newline arrives.
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        written.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    return written;
}

std::vector<std::string> Child::environment(const std::vector<std::string>& set, const std::vector<std::string>& unset) {
    std::vector<std::string> result;
    auto named = [](const std::string& entry, const std::string& name) {
        // The equals sign must follow at once, so PATH doesn't match an entry for PATHEXT.
        return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 && entry[name.size()] == '=';
    };
    for (char** entry = ::environ; *entry; ++entry) {
        const std::string text(*entry);
        bool dropped = false;
        for (const std::string& name : unset) dropped = dropped || named(text, name);
        for (const std::string& replaced : set) dropped = dropped || named(text, replaced.substr(0, replaced.find('=')));
        if (!dropped) result.push_back(text);
    }
    result.insert(result.end(), set.begin(), set.end());
    return result;
}

}  // namespace norvale::testing
