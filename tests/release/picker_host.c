/* A C host as a host author writes one from the package alone: kx32dl20.h and an import
 * library. It shows one picker on the folder and pattern of its first argument, and a thread
 * timer inside the picker's loop clicks the file list's second entry and then button 2. It
 * prints the button, the DLL it loaded, the entries listed, the chosen path and the first line
 * of the file opened at that path.
 *
 *   picker_host.exe "Z:\some\folder\*.TXT"
 *
 * Exit code 0 when a picker ran and a path came back, 1 otherwise. */
#include <stdio.h>
#include <string.h>

#include <kx32dl20.h>

static int step = 0;
static int ticks = 0;
static int entries = -1;

static BSTR text(const char* bytes) { return SysAllocStringByteLen(bytes, (UINT)strlen(bytes)); }

static void CALLBACK tick(HWND unused, UINT message, UINT_PTR id, DWORD time) {
    HWND frame = FindWindowA("MURDLG", NULL);
    HWND list = frame ? GetDlgItem(frame, KXPICK_ID_FILE_LIST) : NULL;
    HWND open = frame ? GetDlgItem(frame, KXPICK_ID_BUTTON_BASE + 2) : NULL;
    RECT item;
    (void)unused, (void)message, (void)id, (void)time;
    if (++ticks > 200) { /* 10 s without a picker to steer: end it rather than hang */
        if (frame) PostMessageA(frame, WM_CLOSE, 0, 0);
        return;
    }
    if (!frame || !list || !open || !IsWindowVisible(frame)) return;
    if (step == 0) {
        entries = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
        if (SendMessageA(list, LB_GETITEMRECT, 1, (LPARAM)&item) == LB_ERR) return;
        PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON,
                     MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2));
        PostMessageA(list, WM_LBUTTONUP, 0,
                     MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2));
        step = 1;
    } else if (step == 1) {
        PostMessageA(open, BM_CLICK, 0, 0);
        step = 2;
    }
}

int main(int argc, char** argv) {
    BSTR path = NULL, name = NULL;
    char line[200] = "";
    FILE* chosen;
    UINT_PTR timer;
    int button;
    if (argc != 2) {
        fprintf(stderr, "usage: picker_host.exe FOLDER\\PATTERN\n");
        return 2;
    }
    timer = SetTimer(NULL, 0, 50, tick);
    button = KXPICKF(NULL, text(argv[1]), text("Package check"), text("Text files|*.TXT"),
                     text("Cancel|Open"), text("Files"), text(""), text("Type"), text(""), text(""),
                     0, &path, &name);
    KillTimer(NULL, timer);

    printf("button=%d\n", button);
    if (!GetModuleFileNameA(GetModuleHandleA("KX32DL20.dll"), line, sizeof line)) line[0] = 0;
    printf("library=%s\n", line);
    line[0] = 0;
    printf("entries=%d\n", entries);
    printf("path=%.*s\n", (int)SysStringByteLen(path), path ? (const char*)path : "");
    /* The returned path must open the file the user chose. */
    chosen = path ? fopen((const char*)path, "rb") : NULL;
    if (chosen) {
        if (!fgets(line, sizeof line, chosen)) line[0] = 0;
        fclose(chosen);
        line[strcspn(line, "\r\n")] = 0;
        printf("content=%s\n", line);
    } else {
        printf("content=(the path does not open)\n");
    }
    SysFreeString(path);
    SysFreeString(name);
    return button != 0 && chosen ? 0 : 1;
}
