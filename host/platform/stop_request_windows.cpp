#include <windows.h>

#include "host/platform/stop_request.h"
#include "host/platform/stop_request_windows.h"

namespace kaldeo::host::platform {

HANDLE stopRequestEvent() {
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

namespace {

// Runs on a thread of the system's: it only signals, and the process ends once the main thread
// has stopped the server (for a closing console, within the few seconds the system grants).
BOOL WINAPI onConsoleEvent(DWORD) {
    SetEvent(stopRequestEvent());
    return TRUE;
}

}  // namespace

void holdStopRequests() {
    stopRequestEvent();
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void waitForStopRequest() { WaitForSingleObject(stopRequestEvent(), INFINITE); }

}  // namespace kaldeo::host::platform
