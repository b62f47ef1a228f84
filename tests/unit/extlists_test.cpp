/*
 * Pins down how two extension lists are brought into stored form: the excluded list only has its
 * end tidied, while the included list is also split at its dots. Rows pair a given text with the
 * exact stored text, and letter case is expected to survive in both.
 */
#include <gtest/gtest.h>

#include <string>

#include "extlists.h"

namespace {

struct Row {
    std::string given, stored;
};

TEST(ExcludedExtensions, TrailingBarsBecomeOne) {
    // Empty text is the exception that gains no bar, and bars in front are kept unless the text is
    // nothing but bars.
    const Row rows[] = {
        {".BAK|.TMP", ".BAK|.TMP|"},
        {".BAK|.TMP||", ".BAK|.TMP|"},
        {".BAK", ".BAK|"},
        {"", ""},
        {"|", "|"},
        {"|||", "|"},
        {"|.BAK", "|.BAK|"},
        {".", ".|"},
        {".bak|", ".bak|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(kx::normaliseExcludedExtensions(row.given), row.stored);
    }
}

// A bar goes in before a dot that follows other text, and one closes the list: ..GIF becomes
// .|.GIF|. Bars in front and a dot at the end are dropped.
TEST(IncludedExtensions, DottedRunIsRebuilt) {
    const Row rows[] = {
        {".GIF.BMP", ".GIF|.BMP|"},
        {".GIF", ".GIF|"},
        {".GIF.BMP.", ".GIF|.BMP|"},
        {".gif.Bmp", ".gif|.Bmp|"},
        {"GIF.BMP", "GIF|.BMP|"},
        {".", "|"},
        {"", ""},
        {"...", "|"},
        {"|", "|"},
        {"||.GIF", ".GIF|"},
        {".GIF|", ".GIF|"},
        {"..GIF", ".|.GIF|"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(kx::normaliseIncludedExtensions(row.given), row.stored);
    }
}

TEST(ExtensionLists, LongTextsOfBarsOrDots) {
    const std::string dots(64 * 1024, '.');
    const std::string bars(64 * 1024, '|');
    EXPECT_EQ(kx::normaliseIncludedExtensions(dots), "|");
    EXPECT_EQ(kx::normaliseIncludedExtensions(bars), "|");
    EXPECT_EQ(kx::normaliseExcludedExtensions(bars), "|");
    EXPECT_EQ(kx::normaliseExcludedExtensions(dots), dots + "|");
    std::string many;
    for (int i = 0; i < 8000; ++i) many += ".JPG";
    const std::string stored = kx::normaliseIncludedExtensions(many);
    // 8000 entries of four bytes gain one bar each, so 32000 bytes grow to 40000.
    EXPECT_EQ(stored.size(), many.size() + 8000);
    EXPECT_EQ(stored.substr(0, 10), ".JPG|.JPG|");
}

TEST(ExtensionLists, NormalisingTwiceChangesNothingForExcluded) {
    for (const char* given : {".BAK|.TMP||", "|", ".X"}) {
        SCOPED_TRACE(given);
        const std::string once = kx::normaliseExcludedExtensions(given);
        EXPECT_EQ(kx::normaliseExcludedExtensions(once), once);
    }
}

}  // namespace
