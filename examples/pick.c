/* pick.c - a plain C host of KX32DL20: shows one picker and prints what it returned.
 *
 *   pick.exe [FOLDER\PATTERN]       for instance  pick.exe C:\DATA\*.TXT
 *
 * Without an argument the picker opens the current folder with the pattern *.*. It prints
 * "button=N" and "path=..." and exits with the button's number (0 when the picker was closed
 * without one). HOST-AUTHORS.txt gives the lines that build it with MinGW's gcc and with
 * clang and lld-link.
 *
 * It calls only the system's own DLLs and KX32DL20.dll, no C runtime, so the same source links
 * with or without one: gcc starts it at main, lld-link at pickEntry. */
#include <kx32dl20.h>

/* An ANSI text as the library takes it: a BSTR holding the bytes. */
static BSTR text(const char* bytes) { return SysAllocStringByteLen(bytes, (UINT)lstrlenA(bytes)); }

static void write(const char* bytes, int length) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes, (DWORD)length, &written, NULL);
}

/* The start specification: the command line's argument, else the current folder and *.*. */
static void startSpec(char* spec, int size) {
    const char* rest = GetCommandLineA();
    int length;
    if (*rest == '"') {
        for (++rest; *rest && *rest != '"'; ++rest) {}
        if (*rest) ++rest;
    } else {
        while (*rest && *rest != ' ' && *rest != '\t') ++rest;
    }
    while (*rest == ' ' || *rest == '\t') ++rest;
    if (*rest == '"') ++rest;
    lstrcpynA(spec, rest, size);
    length = lstrlenA(spec);
    while (length > 0 && (spec[length - 1] == '"' || spec[length - 1] == ' ')) spec[--length] = 0;
    if (length == 0) {
        length = (int)GetCurrentDirectoryA((DWORD)size - 5, spec);
        if (length <= 0 || length >= size - 5) length = 0;
        if (length == 0 || spec[length - 1] != '\\') spec[length++] = '\\';
        lstrcpyA(spec + length, "*.*");
    }
}

static int pick(void) {
    char spec[MAX_PATH + 8], line[32];
    BSTR path = NULL, name = NULL;
    int button, length;
    startSpec(spec, (int)sizeof spec);

    /* By-value texts belong to the library from here on; the two variables are replaced. */
    button = KXPICKF(NULL, text(spec), text("Choose a file"), text("All files|*.*|Text files|*.TXT"),
                     text("Cancel|Open"), text("Files"), text("Folders"), text("Show"), text(""),
                     text(""), 0, &path, &name);

    length = wsprintfA(line, "button=%d\r\npath=", button);
    write(line, length);
    write(path ? (const char*)path : "", (int)SysStringByteLen(path));
    write("\r\n", 2);
    SysFreeString(path);
    SysFreeString(name);
    return button;
}

int main(void) { return pick(); }

/* The entry point when no C runtime is linked (lld-link /entry:pickEntry). */
void __stdcall pickEntry(void) { ExitProcess((UINT)pick()); }
