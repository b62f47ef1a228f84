/* steer_pick.exe ENTRY PROGRAM [ARGUMENT]
 * Runs PROGRAM (a host that shows one picker) with ARGUMENT, as a user steers it from outside:
 * once its picker shows, a click on the file list's entry ENTRY (from 0), then on button 2.
 * The program's output is its own (the handles are inherited). Exit code: the program's, or
 * 99 when it did not start or no picker of it showed within 10 s. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static HWND pickerOf(DWORD process) {
    HWND frame = NULL;
    while ((frame = FindWindowExA(NULL, frame, "MURDLG", NULL))) {
        DWORD owner = 0;
        GetWindowThreadProcessId(frame, &owner);
        if (owner == process && IsWindowVisible(frame)) return frame;
    }
    return NULL;
}

int main(int argc, char** argv) {
    char command[1024];
    STARTUPINFOA start;
    PROCESS_INFORMATION child;
    DWORD code = 99;
    int i, entry;
    if (argc < 3) {
        fprintf(stderr, "usage: steer_pick.exe ENTRY PROGRAM [ARGUMENT]\n");
        return 99;
    }
    entry = atoi(argv[1]);
    snprintf(command, sizeof command, "\"%s\"%s%s", argv[2], argc > 3 ? " " : "",
             argc > 3 ? argv[3] : "");
    memset(&start, 0, sizeof start);
    start.cb = sizeof start;
    if (!CreateProcessA(NULL, command, NULL, NULL, TRUE, 0, NULL, NULL, &start, &child)) return 99;
    for (i = 0; i < 500; ++i) {
        HWND frame = pickerOf(child.dwProcessId);
        HWND list = frame ? GetDlgItem(frame, 1) : NULL;
        RECT item;
        if (list && SendMessageA(list, LB_GETITEMRECT, (WPARAM)entry, (LPARAM)&item) != LB_ERR) {
            LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
            Sleep(200);
            PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageA(list, WM_LBUTTONUP, 0, at);
            Sleep(200);
            PostMessageA(GetDlgItem(frame, 4 + 2), BM_CLICK, 0, 0);
            break;
        }
        Sleep(20);
    }
    if (WaitForSingleObject(child.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 99);
        WaitForSingleObject(child.hProcess, 2000);
    }
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return (int)code;
}
