// Background work that a test loop finds stuck fails the test that was waiting for it, naming the queue.

#include "Runtime/TestLoop.h"

#include <gtest/gtest.h>

namespace {

const bool reporting = [] {
    norvale::TestLoop::setReporter([](const std::string& message) { ADD_FAILURE() << message; });
    return true;
}();

}  // namespace
