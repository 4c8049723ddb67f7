#include <pthread.h>

#include <csignal>

#include "host/platform/stop_request.h"

namespace kaldeo::host::platform {

namespace {

sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}  // namespace

void holdStopRequests() {
    // Blocked in every thread that inherits the mask, so that sigwait below receives them.
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void waitForStopRequest() {
    const sigset_t signals = stopSignals();
    int received = 0;
    sigwait(&signals, &received);
}

}  // namespace kaldeo::host::platform
