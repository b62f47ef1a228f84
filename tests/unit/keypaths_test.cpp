/*
 * Checks three rules about paths, each with a table of cases: how an index file's name is joined
 * to a folder, which stored keys count as entries of a folder, and which folder the listed entries
 * start with. A row goes through one kx function and the result is compared as text or as a bool.
 * Rows do not build on one another, so they can be added in any order, and the trace names the one
 * that fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "keypaths.h"

namespace {

// The folder is put in front only when the file name is relative. A leading slash or backslash, or
// a drive letter with a colon, keeps the name as it is, even "D:CLIENTS.KXI", which has no slash
// after the drive. Joining is plain concatenation: ".." and forward slashes stay unresolved, and
// an empty name gives an empty result rather than the bare folder.
TEST(KeyPaths, IndexFileNamedInAFilterIsFoundFromThePickersFolder) {
    struct Row {
        const char* name;
        const char* folder;
        const char* file;
        const char* expected;
    };
    const Row rows[] = {
        {"relative name", "C:\\PICS\\", "CLIENTS.KXI", "C:\\PICS\\CLIENTS.KXI"},
        {"relative with sub-folder", "C:\\PICS\\", "LISTS\\CLIENTS.KXI",
         "C:\\PICS\\LISTS\\CLIENTS.KXI"},
        {"relative upwards", "C:\\PICS\\", "..\\CLIENTS.KXI", "C:\\PICS\\..\\CLIENTS.KXI"},
        {"forward slashes", "C:\\PICS\\", "lists/clients.KXI", "C:\\PICS\\lists/clients.KXI"},
        {"full path kept", "C:\\PICS\\", "D:\\LISTS\\CLIENTS.KXI", "D:\\LISTS\\CLIENTS.KXI"},
        {"drive-relative kept", "C:\\PICS\\", "D:CLIENTS.KXI", "D:CLIENTS.KXI"},
        {"rooted kept", "C:\\PICS\\", "\\LISTS\\CLIENTS.KXI", "\\LISTS\\CLIENTS.KXI"},
        {"rooted with slash kept", "C:\\PICS\\", "/LISTS/CLIENTS.KXI", "/LISTS/CLIENTS.KXI"},
        {"server path kept", "C:\\PICS\\", "\\\\HOST\\SHARE\\C.KXI", "\\\\HOST\\SHARE\\C.KXI"},
        {"no folder", "", "CLIENTS.KXI", "CLIENTS.KXI"},
        {"no name", "C:\\PICS\\", "", ""},
        {"one character", "C:\\PICS\\", "A", "C:\\PICS\\A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::indexFileIn(row.folder, row.file), row.expected);
    }
}

// Trailing spaces and zero bytes are padding and are ignored; the rest must stay below the folder
// at every step. "sub\..\alpha.txt" goes one down and one up and passes, while "sub\..\..\x" drops
// below the start and fails. Colons, control bytes, device names (with an extension or in a
// sub-folder too) and folder parts ending in a dot or space are refused as well.
TEST(KeyPaths, OnlyKeysNamingAnEntryInsideTheFolderAreListable) {
    using namespace std::string_literals;
    struct Row {
        const char* name;
        // A std::string, not a const char*, because some keys hold zero bytes: the s suffix keeps
        // them, where a conversion from a plain literal would stop at the first one.
        std::string key;
        bool listable;
    };
    const Row rows[] = {
        {"plain name", "alpha.txt", true},
        {"padded key", "alpha.txt   ", true},
        {"zero padding", "alpha.txt\0\0"s, true},
        {"sub-folder", "sub\\alpha.txt", true},
        {"sub-folder with slash", "sub/alpha.txt", true},
        {"down and up again", "sub\\..\\alpha.txt", true},
        {"current folder", ".\\alpha.txt", true},
        {"device-like but longer", "console.txt", true},
        {"COM0 is no device", "com0", true},
        {"up", "..\\x", false},
        {"up twice", "..\\..\\x", false},
        {"down once, up twice", "sub\\..\\..\\x", false},
        {"up with slashes", "sub/../../x", false},
        {"bare up", "..", false},
        {"rooted", "\\windows\\win.ini", false},
        {"rooted with slash", "/etc/passwd", false},
        {"server", "\\\\host\\share\\x", false},
        {"drive", "C:\\x", false},
        {"drive-relative", "C:x", false},
        {"stream", "alpha.txt:hidden", false},
        {"con", "con", false},
        {"nul in upper case", "NUL", false},
        {"device with extension", "aux.txt", false},
        {"device with spaces", "prn  .log", false},
        {"device in a sub-folder", "sub\\lpt1", false},
        {"COM with superscript one", "com\xB9", false},
        {"console input", "CONIN$", false},
        {"zero byte inside", "alpha.txt\0hidden"s, false},
        {"control byte", "alpha\x01.txt", false},
        {"delete byte", "alpha\x7F.txt", false},
        {"tab", "alpha\t.txt", false},
        {"bar", "a|b.txt", false},
        {"trailing dot in a folder", "sub.\\x", false},
        {"three dots", "...\\x", false},
        {"folder ending in a space", "sub \\x", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::keyIsListable(row.key), row.listable);
    }
}

// With an index file, entries belong to the folder of the search mask. The second row tells the
// two masks apart: the file mask would give "C:\PICS\LISTS\", but "C:\PICS\" is expected. A mask
// without a folder gives an empty text.
TEST(KeyPaths, EntriesStartWithTheFolderOfWhatIsListed) {
    struct Row {
        const char* name;
        const char* indexFile;
        const char* searchMask;
        const char* fileMask;
        const char* expected;
    };
    const Row rows[] = {
        {"files of the folder", "", "C:\\PICS\\*.*", "C:\\PICS\\*.JPG", "C:\\PICS\\"},
        {"keys: the searched folder, not the filter's", "C:\\PICS\\LISTS\\C.KXI", "C:\\PICS\\*.*",
         "C:\\PICS\\LISTS\\*.KXI", "C:\\PICS\\"},
        {"drive root", "", "D:\\*.*", "D:\\*.*", "D:\\"},
        {"relative mask", "", "*.*", "*.TXT", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::entryFolder(row.indexFile, row.searchMask, row.fileMask), row.expected);
    }
}

}  // namespace
