/* pickw.c - pick.c through the wide picker: names come back exactly as the file system holds
 * them, whatever the code page, and the path is printed as UTF-8.
 *
 *   pickw.exe [FOLDER\PATTERN]
 *
 * The wide exports never free the texts they are given (the caller does, after the call), and
 * replace a variable's BSTR by a new one, which the caller frees. Built as pick.c is. */
#include <kx32dl20.h>

static void write(const char* bytes, int length) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes, (DWORD)length, &written, NULL);
}

/* The start specification: the wide command line's argument, else the current folder and *.*. */
static void startSpec(WCHAR* spec, int size) {
    const WCHAR* rest = GetCommandLineW();
    int length;
    if (*rest == L'"') {
        for (++rest; *rest && *rest != L'"'; ++rest) {
        }
        if (*rest) ++rest;
    } else {
        while (*rest && *rest != L' ' && *rest != L'\t') ++rest;
    }
    while (*rest == L' ' || *rest == L'\t') ++rest;
    if (*rest == L'"') ++rest;
    lstrcpynW(spec, rest, size);
    length = lstrlenW(spec);
    while (length > 0 && (spec[length - 1] == L'"' || spec[length - 1] == L' ')) spec[--length] = 0;
    if (length == 0) {
        length = (int)GetCurrentDirectoryW((DWORD)size - 5, spec);
        if (length <= 0 || length >= size - 5) length = 0;
        if (length == 0 || spec[length - 1] != L'\\') spec[length++] = L'\\';
        lstrcpyW(spec + length, L"*.*");
    }
}

static int pick(void) {
    static const WCHAR* const words[] = {L"Choose a file",
                                         L"All files|*.*|Text files|*.TXT",
                                         L"Cancel|Open",
                                         L"Files",
                                         L"Folders",
                                         L"Show",
                                         L"",
                                         L""};
    WCHAR spec[MAX_PATH + 8];
    BSTR texts[9], path = NULL, name = NULL;
    char line[32], utf8[1024];
    int button, length, i;
    startSpec(spec, (int)(sizeof spec / sizeof spec[0]));
    texts[0] = SysAllocString(spec);
    for (i = 1; i < 9; ++i) texts[i] = SysAllocString(words[i - 1]);

    button = KXPICKFW(NULL, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6],
                      texts[7], texts[8], 0, &path, &name);
    for (i = 0; i < 9; ++i) SysFreeString(texts[i]);

    length = wsprintfA(line, "button=%d\r\npath=", button);
    write(line, length);
    length = WideCharToMultiByte(CP_UTF8, 0, path, (int)SysStringLen(path), utf8, (int)sizeof utf8,
                                 NULL, NULL);
    write(utf8, length > 0 ? length : 0);
    write("\r\n", 2);
    SysFreeString(path);
    SysFreeString(name);
    return button;
}

int main(void) { return pick(); }

/* The entry point when no C runtime is linked (lld-link /entry:pickEntry). */
void __stdcall pickEntry(void) { ExitProcess((UINT)pick()); }
