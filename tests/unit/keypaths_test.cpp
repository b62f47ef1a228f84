#include <gtest/gtest.h>

#include <string>

#include "keypaths.h"

namespace {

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
