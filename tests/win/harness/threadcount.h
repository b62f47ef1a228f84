// The number of threads of this process, for checks that a picker's threads have ended. Shared
// by the tests and the benchmarks (no test framework here).
#pragma once
#include <windows.h>
#include <tlhelp32.h>

namespace kxtest {

inline int processThreadCount() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

// Waits, answering this thread's messages, until the process has at most threads threads; false
// after timeout milliseconds.
inline bool waitForThreads(int threads, DWORD timeout) {
    const DWORD start = GetTickCount();
    while (processThreadCount() > threads) {
        if (GetTickCount() - start > timeout) return false;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        Sleep(5);
    }
    return true;
}

}  // namespace kxtest
