#include <windows.h>

#include "host/platform/stop_request.h"

namespace kaldeo::host::platform {

namespace {

HANDLE stopEvent() {
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

// Runs on a thread of the system's: it only signals, and the process ends once the main thread
// has stopped the server (for a closing console, within the few seconds the system grants).
BOOL WINAPI onConsoleEvent(DWORD) {
    SetEvent(stopEvent());
    return TRUE;
}

}  // namespace

void holdStopRequests() {
    stopEvent();
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

void waitForStopRequest() { WaitForSingleObject(stopEvent(), INFINITE); }

}  // namespace kaldeo::host::platform
