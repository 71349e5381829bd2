#pragma once

// A program the end-to-end tests start and talk to: its standard input is a pipe from the test, its
// standard output and error a pipe back, read line by line without blocking.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvale::testing {

class Child {
public:
    // Starts `arguments` (the first looked up on the PATH) with `environment` as its whole environment.
    // `extra`, when given, is the child's file descriptor 3; `quiet` sends its output nowhere.
    Child(std::vector<std::string> arguments, std::vector<std::string> environment, int extra = -1, bool quiet = false);
    // Ends a child still running: a request to end, then a kill after a few seconds.
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running();
    // Its exit status once it ended within `seconds`.
    std::optional<int> wait(double seconds);
    void write(std::string_view text);
    // Every line it wrote so far.
    const std::vector<std::string>& lines();

    // This process's environment with `set` ("NAME=value") in place and the names in `unset` left out.
    static std::vector<std::string> environment(const std::vector<std::string>& set, const std::vector<std::string>& unset);

private:
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::optional<int> status;
    std::string pending;
    std::vector<std::string> written;
};

}  // namespace norvale::testing
