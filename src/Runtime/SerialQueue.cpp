/*
 * Passes the object's own address to the executor as the lane to submit to and to drain.
 */
#include "Runtime/SerialQueue.h"

#include "Runtime/MainLoop.h"

namespace norvale {

SerialQueue::~SerialQueue() {
    if (MainLoop::isInstalled()) MainLoop::current().background().drain(this);
}

void SerialQueue::async(std::function<void()> job) { MainLoop::current().background().submit(this, declared, std::move(job)); }

}  // namespace norvale
