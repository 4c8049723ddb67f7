#pragma once
// How a program running without a window is asked to stop: SIGINT or SIGTERM on Linux, Ctrl+C, the
// console closing or the session ending on Windows.

namespace kaldeo::host::platform {

// Takes the stop requests over from their default handling; called before any thread starts, so
// that every thread leaves them to waitForStopRequest.
void holdStopRequests();

// Returns once a stop request has come.
void waitForStopRequest();

}  // namespace kaldeo::host::platform
