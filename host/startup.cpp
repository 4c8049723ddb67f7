/*
 * Runs a callable on a new POSIX thread with an 8 MiB stack, blocks until that thread ends, and
 * passes the callable's boolean result back through a pair that both threads share.
 */
#include "host/startup.h"

#include <pthread.h>

namespace kaldeo::host {

namespace {

void* runWork(void* data) {
    auto* job = static_cast<std::pair<const std::function<bool()>*, bool>*>(data);
    job->second = (*job->first)();
    return nullptr;
}

}  // namespace

bool runOnLargeStack(const std::function<bool()>& work) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    pthread_attr_setstacksize(&attributes, 8u * 1024u * 1024u);
    std::pair<const std::function<bool()>*, bool> job{&work, false};
    pthread_t thread;
    const bool created = pthread_create(&thread, &attributes, runWork, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (!created) return false;
    // The join must come before reading job.second, because the thread writes that value and job
    // lives on this stack frame.
    pthread_join(thread, nullptr);
    return job.second;
}

}  // namespace kaldeo::host
