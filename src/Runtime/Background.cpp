/*
 * Submits jobs with the queue's own address as their lane, so a copied queue would be another
 * lane.
 */
#include "Runtime/Background.h"

#include "Runtime/MainLoop.h"

namespace norvale {

void dispatch(const BackgroundQueue& queue, Background::Job job) {
    MainLoop::current().background().submit(&queue, queue, std::move(job));
}

}  // namespace norvale
