#include <gtest/gtest.h>

#include <array>
#include <string>

#include "keypaths.h"

namespace {

constexpr std::array<bool, 256> kNoLeadBytes{};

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

TEST(KeyPaths, OnlyKeysNamingAnEntryInsideTheFolderAreListable) {
    using namespace std::string_literals;
    struct Row {
        const char* name;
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
        EXPECT_EQ(kx::keyIsListable(row.key, kNoLeadBytes), row.listable);
    }
}

// The Japanese page's lead bytes: 0x81-0x9F and 0xE0-0xFC.
std::array<bool, 256> japaneseLeadBytes() {
    std::array<bool, 256> lead{};
    for (int b = 0x81; b <= 0x9F; ++b) lead[b] = true;
    for (int b = 0xE0; b <= 0xFC; ++b) lead[b] = true;
    return lead;
}

// In a double-byte page a trail byte that is the byte of "\\" or "|" is part of a character: it
// neither separates folders nor splits a result. Every other rule still holds around it.
TEST(KeyPaths, DoubleByteKeysAreScreenedCharacterByCharacter) {
    const std::array<bool, 256> lead = japaneseLeadBytes();
    const std::string so = "\x83\x5C";     // a katakana letter whose trail byte is "\\"
    const std::string table = "\x95\x5C";  // a kanji, trail byte "\\"
    const std::string bar = "\x83\x7C";    // trail byte "|"
    struct Row {
        const char* name;
        std::string key;
        bool listable;
    };
    const Row rows[] = {
        {"trail byte of a backslash", so + "ft.txt", true},
        {"trail byte of a bar", bar + ".txt", true},
        {"trail byte last in a folder name", "sub" + table + "\\a.txt", true},
        {"padded", table + ".txt   ", true},
        {"what follows the trail byte is no component", table + "con", true},
        {"a name ending in dots after the pair", "a" + so + "..", false},
        {"a real separator after the pair", table + "\\..\\..\\x", false},
        {"a real bar after the pair", table + "|a.txt", false},
        {"a lone lead byte at the end", "a\x83", true},
        {"a lead byte before a control byte", "a\x83\x01.txt", false},
        {"a lead byte before a real separator", "a\x83\\..\\..\\x", false},
        {"a lead byte before a colon", "a\x83:stream", false},
        {"device names still refused", "sub" + so + "\\con.txt", false},
        {"a single-byte katakana is no lead byte", "\xB1\\..\\..\\x", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::keyIsListable(row.key, lead), row.listable);
    }
    // Read in a single-byte page the same bytes are a bar, and a separator before a device.
    EXPECT_FALSE(kx::keyIsListable(bar + ".txt", kNoLeadBytes));
    EXPECT_FALSE(kx::keyIsListable(table + "con", kNoLeadBytes));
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
