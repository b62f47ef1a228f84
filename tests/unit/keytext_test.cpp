#include <gtest/gtest.h>

#include <string>

#include "keytext.h"

namespace {

using namespace std::string_literals;

TEST(KeyText, LinesOfStoredKeys) {
    struct Row {
        const char* name;
        std::string key;   // as stored, padding included
        std::string line;  // what dump writes
        std::string back;  // what build reads from the line (before padding)
    };
    const Row rows[] = {
        {"plain key, padding dropped", "fig  ", "fig", "fig"},
        {"leading spaces stay", "  a ", "  a", "  a"},
        {"high bytes stay", "\xE9t\xE9", "\xE9t\xE9", "\xE9t\xE9"},
        {"line break", "a\nb", "a\\x0Ab", "a\nb"},
        {"CR, tab, NUL and DEL", "\r\t\0\x7F"s, "\\x0D\\x09\\x00\\x7F", "\r\t\0\x7F"s},
        {"a trailing NUL is a byte, not padding", "a\0 "s, "a\\x00", "a\0"s},
        {"backslashes that start no escape", "C:\\dir\\x", "C:\\dir\\x", "C:\\dir\\x"},
        {"backslash before two hex digits", "\\x41", "\\x5Cx41", "\\x41"},
        {"lower-case hex digits too", "\\xfe", "\\x5Cxfe", "\\xfe"},
        {"spaces only", "   ", "\\x20", " "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::keyToLine(row.key), row.line);
        EXPECT_EQ(kx::lineToKey(row.line), row.back);
    }
    // A line with an escape that is not complete is taken as it is.
    EXPECT_EQ(kx::lineToKey("\\x4"), "\\x4");
    EXPECT_EQ(kx::lineToKey("\\xG1\\x41"), "\\xG1A");
}

// Every pair of byte values, alone and after a backslash and an x: one line without a line
// break, which reads back as the key.
TEST(KeyText, EveryByteValueRoundTrips) {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string pair{static_cast<char>(a), static_cast<char>(b)};
            for (const std::string& key : {pair, "\\x" + pair, pair + "z"}) {
                const std::string line = kx::keyToLine(key);
                ASSERT_FALSE(line.empty());
                ASSERT_EQ(line.find_first_of("\r\n"), std::string::npos) << a << " " << b;
                std::string trimmed = key.substr(0, key.find_last_not_of(' ') + 1);
                if (trimmed.empty()) trimmed = " ";
                ASSERT_EQ(kx::lineToKey(line), trimmed) << a << " " << b;
            }
        }
    }
}

}  // namespace
