/*
 * Checks how extension lists are normalised into texts closed by a single bar, an empty text
 * staying empty, for the excluded and the included kind. The two tables of given and stored texts
 * drive the byte tests first and are then widened unit by unit for the wide forms, so a row added
 * there is tried in char, char16_t and wchar_t. Further rows written in UTF-16 add characters
 * above 0xFF, and separate tests cover very long texts and normalising twice.
 */
#include <gtest/gtest.h>

#include <string>

#include "extlists.h"

namespace {

struct Row {
    std::string given, stored;
};

// A run of bars at the end shrinks to one, but a leading bar stays: "|.BAK" becomes "|.BAK|". The
// last row gives its lengths, 6 and 5, because a plain literal would end at the zero byte.
const Row kExcludedRows[] = {
    {".BAK|.TMP", ".BAK|.TMP|"},
    {".BAK|.TMP||", ".BAK|.TMP|"},
    {".BAK", ".BAK|"},
    {"", ""},
    {"|", "|"},
    {"|||", "|"},
    {"|.BAK", "|.BAK|"},
    {".", ".|"},
    {".bak|", ".bak|"},
    {std::string(".\0|\xE9||", 6), std::string(".\0|\xE9|", 5)},
};

// A dot opens an extension and the bar goes in before it: in "..GIF" the second dot closes the
// first, which gives ".|.GIF|". Dots at the very end are dropped, so "..." leaves only the bar.
const Row kIncludedRows[] = {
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
    {std::string(".\0.\xE9\xFF", 5), std::string(".\0|.\xE9\xFF|", 7)},
};

TEST(ExcludedExtensions, TrailingBarsBecomeOne) {
    for (const Row& row : kExcludedRows) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(kx::normaliseExcludedExtensions(row.given), row.stored);
    }
}

TEST(IncludedExtensions, DottedRunIsRebuilt) {
    for (const Row& row : kIncludedRows) {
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
    // Dots mean nothing in an excluded list, so all 65536 stay and one bar is added.
    EXPECT_EQ(kx::normaliseExcludedExtensions(dots), dots + "|");
    std::string many;
    for (int i = 0; i < 8000; ++i) many += ".JPG";
    const std::string stored = kx::normaliseIncludedExtensions(many);
    // Each extension gains one bar: 8000 times 4 characters is 32000, and the stored text has
    // 40000.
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

// Each byte taken as the character of the same number, as the Latin pages carry 0xA0-0xFF.
template <typename Char>
std::basic_string<Char> widened(const std::string& bytes) {
    std::basic_string<Char> units;
    // The loop variable is unsigned so that 0xE9 widens to 0x00E9; a signed char would be
    // sign-extended to 0xFFE9 and the rows with high bytes would fail.
    for (unsigned char byte : bytes) units += static_cast<Char>(byte);
    return units;
}

// The wide forms, for UTF-16 (char16_t) and for the platform's wchar_t, whatever its width.
template <typename Char>
class WideExtensionLists : public ::testing::Test {};
using WideChars = ::testing::Types<char16_t, wchar_t>;
TYPED_TEST_SUITE(WideExtensionLists, WideChars);

// What the byte form does to a text, the wide form does to the same text in units: the case is
// kept and the high characters are ordinary ones.
TYPED_TEST(WideExtensionLists, AgreeWithTheByteForms) {
    using Char = TypeParam;
    for (const Row& row : kExcludedRows) {
        SCOPED_TRACE("excluded " + row.given);
        EXPECT_TRUE(kx::normaliseExcludedExtensions(widened<Char>(row.given)) ==
                    widened<Char>(row.stored));
    }
    for (const Row& row : kIncludedRows) {
        SCOPED_TRACE("included " + row.given);
        EXPECT_TRUE(kx::normaliseIncludedExtensions(widened<Char>(row.given)) ==
                    widened<Char>(row.stored));
    }
    // Every byte between bars and dots, through both forms.
    std::string mixed;
    // Adds three characters a round, so the dot, the bar and the zero byte also turn up as the
    // middle one. No stored text is written out: the byte form's result, widened, is what the wide
    // form must give.
    for (int c = 0; c < 256; ++c) mixed += {'.', static_cast<char>(c), '|'};
    mixed += "..||";
    EXPECT_TRUE(kx::normaliseExcludedExtensions(widened<Char>(mixed)) ==
                widened<Char>(kx::normaliseExcludedExtensions(mixed)));
    EXPECT_TRUE(kx::normaliseIncludedExtensions(widened<Char>(mixed)) ==
                widened<Char>(kx::normaliseIncludedExtensions(mixed)));
}

// The label stands in the trace because the texts are UTF-16 and cannot be streamed as plain
// characters.
struct WideRow {
    const char* label;
    std::u16string given, stored;
};

TYPED_TEST(WideExtensionLists, CharactersBeyondTheCodePage) {
    using Char = TypeParam;
    // U+017C has the low byte 0x7C, the code of the bar, so a comparison cut down to bytes would
    // take it for one.
    const WideRow excludedRows[] = {
        {"Greek, case kept", u".\u0393\u0399\u03A6|.\u03C4\u03BC\u03C0||",
         u".\u0393\u0399\u03A6|.\u03C4\u03BC\u03C0|"},
        {"combining accent", u".e\u0301", u".e\u0301|"},
        {"full-width bar is no bar", u".A\uFF5C", u".A\uFF5C|"},
        {"low byte of a bar is no bar", u".A\u017C\u7C7C", u".A\u017C\u7C7C|"},
        {"surrogate pair", u".\U0001F600||", u".\U0001F600|"},
        {"lone high surrogate at the end", u".X\xD83D|", u".X\xD83D|"},
    };
    // U+012E and U+212E end in 0x2E, the code of the dot, and must not split the text.
    const WideRow includedRows[] = {
        {"Greek and Latin, case kept", u".\u0393\u0399\u03A6.bmp", u".\u0393\u0399\u03A6|.bmp|"},
        {"Japanese", u".\u65E5\u672C.\u30D5\u30A1\u30A4\u30EB.",
         u".\u65E5\u672C|.\u30D5\u30A1\u30A4\u30EB|"},
        {"surrogate pair kept whole", u".jpg.\U0001F600", u".jpg|.\U0001F600|"},
        {"full-width stop is no dot", u"\uFF0EGIF.BMP\uFF0E", u"\uFF0EGIF|.BMP\uFF0E|"},
        {"low byte of a dot or bar is neither", u"\u012E\u212E\u017C", u"\u012E\u212E\u017C|"},
        {"combining accent", u".e\u0301.", u".e\u0301|"},
        {"embedded zero", std::u16string(u".\0.x", 4), std::u16string(u".\0|.x|", 6)},
        {"lone surrogate before a dot", u"\xD800.", u"\xD800|"},
    };
    // Copies unit for unit without decoding, so a surrogate pair remains two units even where
    // wchar_t is 32 bits wide.
    const auto units = [](const std::u16string& text) {
        return std::basic_string<Char>(text.begin(), text.end());
    };
    for (const WideRow& row : excludedRows) {
        SCOPED_TRACE(row.label);
        EXPECT_TRUE(kx::normaliseExcludedExtensions(units(row.given)) == units(row.stored));
    }
    for (const WideRow& row : includedRows) {
        SCOPED_TRACE(row.label);
        EXPECT_TRUE(kx::normaliseIncludedExtensions(units(row.given)) == units(row.stored));
    }
}

}  // namespace
