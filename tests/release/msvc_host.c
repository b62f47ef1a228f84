/* A C host built for the Microsoft ABI (clang --target=i686-pc-windows-msvc) and linked by
 * lld-link against KX32DL20.lib alone: no runtime library, its own entry point. Every export is
 * referenced, so the loader must resolve each plain name the .lib imports or refuse to start;
 * the calls check that arguments and results pass intact through the import thunks.
 *
 * With no runtime there is no SysAllocStringByteLen: the texts this host hands over are laid
 * out as BSTRs in its own memory (a 32-bit byte length before the bytes, two zero bytes after;
 * the wide ones hold UTF-16 units).
 * It passes them only to set calls, which read a variable and never free it; what the library
 * writes back is its own BSTR.
 *
 * The exit code is 0 when every check holds, otherwise the number of the first that failed. */
#include <kx32dl20.h>

typedef struct {
    DWORD length;
    char bytes[30];
} FixedText;

#define FIXED_TEXT(literal) \
    { sizeof(literal) - 1, literal }

static FixedText inFile = FIXED_TEXT("C:\\K\0.IDX");
static FixedText useFilter = FIXED_TEXT(".GIF.BMP");

typedef struct {
    DWORD length;
    WCHAR units[16];
} FixedWideText;

static FixedWideText lastFile = {8 * sizeof(WCHAR), L"C:\\W\0.KXI"};

/* The byte length a BSTR carries before its bytes. */
static DWORD byteLength(BSTR text) { return text ? ((const DWORD*)text)[-1] : 0; }

static int sameBytes(BSTR text, const char* bytes, DWORD length) {
    DWORD i;
    if (!text || byteLength(text) != length) return 0;
    for (i = 0; i < length; ++i)
        if (((const char*)text)[i] != bytes[i]) return 0;
    return 1;
}

static int sameUnits(BSTR text, const WCHAR* units, DWORD count) {
    DWORD i;
    if (!text || byteLength(text) != count * sizeof(WCHAR)) return 0;
    for (i = 0; i < count; ++i)
        if (text[i] != units[i]) return 0;
    return 1;
}

/* Addresses of all eighteen imports: read through a volatile so none is optimised away. */
static const void* volatile imports[] = {
    (const void*)KXPICKF,         (const void*)KXPICKINFILE,    (const void*)KXPICKLASTFILE,
    (const void*)KXFILTERCHOICE,  (const void*)KXPICKFILTER,    (const void*)KXUSEFILTER,
    (const void*)KXPICKFW,        (const void*)KXPICKINFILEW,   (const void*)KXPICKLASTFILEW,
    (const void*)KXFILTERCHOICEW, (const void*)KXPICKFILTERW,   (const void*)KXUSEFILTERW,
    (const void*)KXPICKMULTI,     (const void*)KXNOTICONISE,    (const void*)KXGETDIRLIST,
    (const void*)PICPROC,         (const void*)DLDIALOGMESSAGE, (const void*)LIBMAIN,
};

int __stdcall hostEntry(void) {
    BSTR variable;
    int i;
    for (i = 0; i < (int)(sizeof(imports) / sizeof(imports[0])); ++i)
        if (!imports[i]) return 1;

    /* The one-shot requests: stored, found once, cleared; the two are separate. */
    if (KXPICKMULTI(5) != 0) return 2;
    if (KXNOTICONISE(0) != 0) return 3;
    if (KXPICKMULTI(0) != -1) return 4;
    if (KXPICKMULTI(0) != 0) return 5;

    /* Text settings: a text with a zero byte kept whole, an extension list normalised. */
    variable = (BSTR)inFile.bytes;
    KXPICKINFILE(&variable, -1);
    if (variable != (BSTR)inFile.bytes) return 6;
    variable = 0;
    KXPICKINFILE(&variable, 0);
    if (!sameBytes(variable, "C:\\K\0.IDX", 9)) return 7;

    variable = (BSTR)useFilter.bytes;
    KXUSEFILTER(&variable, 1);
    variable = 0;
    KXUSEFILTER(&variable, 0);
    if (!sameBytes(variable, ".GIF|.BMP|", 10)) return 8;

    /* A null variable is ignored; the other settings are still empty. */
    KXPICKFILTER(0, 0);
    variable = 0;
    KXPICKFILTER(&variable, 0);
    if (!variable || byteLength(variable) != 0) return 9;

    /* A wide setting: its text kept whole through the wide thunk, and shared with the ANSI
     * call (plain ASCII reads back as the same bytes in any code page). */
    variable = lastFile.units;
    KXPICKLASTFILEW(&variable, -1);
    if (variable != lastFile.units) return 10;
    variable = 0;
    KXPICKLASTFILEW(&variable, 0);
    if (!sameUnits(variable, L"C:\\W\0.KXI", 8)) return 11;
    variable = 0;
    KXPICKLASTFILE(&variable, 0);
    if (!sameBytes(variable, "C:\\W\0.KXI", 8)) return 12;
    return 0;
}
