/*
 * Checks volumeOf with a table of paths and with pairs compared to each other: letters come back
 * upper-cased, slashes as backslashes, and a path that names no volume gives an empty string.
 */
#include "volumes.h"

#include <gtest/gtest.h>

namespace {

TEST(VolumeOf, NamesTheDriveServerShareOrDevice) {
    struct Row {
        const char* path;
        const char* volume;
    };
    const Row rows[] = {
        {"c:\\pics\\a.bmp", "C:"},
        {"Z:", "Z:"},
        {"n:relative\\x", "N:"},
        {"\\\\server\\share\\dir\\*.*", "\\\\SERVER\\SHARE"},
        {"//Server/Share/dir", "\\\\SERVER\\SHARE"},
        {"\\\\server\\share", "\\\\SERVER\\SHARE"},
        {"\\\\server", "\\\\SERVER"},
        {"\\\\?\\d:\\very\\long", "D:"},
        {"\\\\?\\UNC\\srv\\vol\\x", "\\\\SRV\\VOL"},
        {"\\\\.\\pipe\\x", "\\\\.\\PIPE"},
        {"relative\\dir", ""},
        {"\\rooted\\dir", ""},
        {"", ""},
        {"1:\\not a drive", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(kx::volumeOf(row.path), row.volume);
    }
}

TEST(VolumeOf, OneShareIsOneVolumeWhateverItsFolder) {
    EXPECT_EQ(kx::volumeOf("\\\\s\\v\\a\\b"), kx::volumeOf("\\\\S\\V\\c"));
    EXPECT_NE(kx::volumeOf("\\\\s\\v\\a"), kx::volumeOf("\\\\s\\w\\a"));
    EXPECT_NE(kx::volumeOf("C:\\a"), kx::volumeOf("D:\\a"));
}

}  // namespace
