/*
 * Covers wildcard masks from their text to the verdict on a file. maskPatterns splits a mask at
 * its semicolons, patternMatches holds one pattern against one name, and FileMask answers for a
 * whole mask, passing a file when its name or its short name fits at least one pattern. Case
 * folding and double-byte characters come from the CaseMap passed in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casemap.h"
#include "filemask.h"

namespace {

using Patterns = std::vector<std::string>;

// Makes 0xC9 and 0xE9 a pair, which the CAF rows need, since asciiCaseMap pairs no letters above
// 0x7F.
kx::CaseMap latinCases() {
    kx::CodePageCases page;
    for (int b = 0; b < 256; ++b) page.lowerOf[b] = page.upperOf[b] = b;
    for (int b = 0xC0; b <= 0xDE; ++b) {
        if (b == 0xD7) continue;
        page.lowerOf[b] = b + 0x20;
        page.upperOf[b + 0x20] = b;
    }
    return kx::makeCaseMap(page);
}

// A double-byte page: 0x81 leads, so 0x81 0x61 is one character (whose trail byte is an "a").
kx::CaseMap doubleByteCases() {
    kx::CaseMap map = kx::asciiCaseMap();
    map.lead[0x81] = true;
    return map;
}

// Spaces before a later pattern are dropped, but the first pattern keeps its own. Spaces and dots
// at the end go too, a pattern left empty by that is skipped, and of repeats that differ only in
// case the first spelling stays.
TEST(FileMaskMatch, PatternsOfAMask) {
    const kx::CaseMap cases = kx::asciiCaseMap();
    std::string many;
    Patterns manyPatterns;
    for (int i = 0; i < 32; ++i) {
        // The patterns run from *.X0 to *.X31 without a repeat, so dropping repeats can't shorten
        // the list.
        const std::string pattern = "*.X" + std::to_string(i);
        many += (i ? ";" : "") + pattern;
        manyPatterns.push_back(pattern);
    }
    const struct Row {
        const char* name;
        std::string mask;
        Patterns patterns;
    } rows[] = {
        {"one pattern", "*.JPG", {"*.JPG"}},
        {"several", "*.JPG;*.PNG;*.BMP;*.GIF", {"*.JPG", "*.PNG", "*.BMP", "*.GIF"}},
        {"spaces around the semicolons", "*.JPG ; *.PNG ;  *.GIF", {"*.JPG", "*.PNG", "*.GIF"}},
        {"a first pattern keeps its leading space", " a.txt", {" a.txt"}},
        {"empty pattern between two semicolons", "*.JPG;;*.PNG", {"*.JPG", "*.PNG"}},
        {"only separators and spaces", " ; ;; ", {}},
        {"empty mask", "", {}},
        {"repeats by case", "*.JPG;*.jpg;*.PNG;*.JPG", {"*.JPG", "*.PNG"}},
        {"trailing dots and spaces go", "abc. ;*.txt..", {"abc", "*.txt"}},
        {"a lone dot is no pattern", ".;*.TXT", {"*.TXT"}},
        {"32 patterns", many, manyPatterns},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::maskPatterns(row.mask, cases), row.patterns);
    }
}

// A question mark takes exactly one character and a star any number, none included. A final .* may
// also match nothing: *.* fits a name without a dot and abc.* fits plain abc, though a.* doesn't
// fit ab. With *aa on aaa the star has to take one a and retry, because settling for the first aa
// leaves a letter over.
TEST(FileMaskMatch, PatternAgainstNames) {
    const kx::CaseMap cases = latinCases();
    const struct Row {
        const char* pattern;
        const char* name;
        bool matches;
    } rows[] = {
        {"*", "readme", true},
        {"*.*", "readme", true},
        {"*.*", "a.b.c", true},
        {"*.TXT", "notes.txt", true},
        {"*.TXT", "notes.txt.bak", false},
        {"*.TXT", "notes.txtx", false},
        {"*.T?T", "notes.txt", true},
        {"*.???", "file.c", false},
        {"?", "a", true},
        {"?", "ab", false},
        {"a?", "a", false},
        {"a??", "a.b", true},
        {"a*b", "a..b", true},
        {"a*b", "abc", false},
        {"*b", "ab", true},
        {"*aa", "aaa", true},
        {"*?", "x", true},
        {"abc", "abc", true},
        {"abc", "abcd", false},
        {"abc.*", "abc", true},
        {"abc.*", "abc.txt", true},
        {"a.*", "ab", false},
        {"*.t*", "x.txt.bak", true},
        {"*~*", "PHOT~0QA.JPE", true},
        {"CAF\xC9.TXT", "caf\xE9.txt", true},
        {"*\xE9*", "CAF\xC9", true},
        {"*.txt", "caf\xE9.TXT", true},
        {"a*", "b", false},
        {"**a**", "xxa", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.pattern) + " / " + row.name);
        EXPECT_EQ(kx::patternMatches(row.pattern, row.name, cases), row.matches);
    }
}

// Matching must step by characters. Searched byte by byte, *a.txt would find its a in the trail
// byte 0x61, and folding the trail byte would make 0x41 equal to 0x61.
TEST(FileMaskMatch, DoubleByteCharactersAreOneCharacterWithoutCase) {
    const kx::CaseMap cases = doubleByteCases();
    const std::string kanji = "\x81\x61";  // its trail byte is the letter a
    const struct Row {
        const char* name;
        std::string pattern, file;
        bool matches;
    } rows[] = {
        {"one question mark takes both bytes", "?.txt", kanji + ".txt", true},
        {"two question marks are two characters", "??.txt", kanji + ".txt", false},
        {"its trail byte has no case", "\x81\x41.txt", kanji + ".txt", false},
        {"itself", kanji + ".TXT", kanji + ".txt", true},
        {"a star does not stop inside it", "*a.txt", kanji + ".txt", false},
        {"a star takes it whole", "*" + kanji, "x" + kanji, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::patternMatches(row.pattern, row.file, cases), row.matches);
    }
}

TEST(FileMaskMatch, ANameOrItsShortNameMatchesAnyPattern) {
    const kx::CaseMap cases = kx::asciiCaseMap();
    std::string longMask;
    // Adds five bytes a turn up to 250, so the sizes end in 0 or 5 and the patterns alternate
    // between *.N0 and *.N5. The last pattern fills the remaining five bytes with Z, which is why
    // ZZ doesn't match and x.n5 does.
    while (longMask.size() + 6 <= 255)
        longMask += "*.N" + std::to_string(longMask.size() % 10) + ";";
    const std::string lastPattern(255 - longMask.size(), 'Z');
    longMask += lastPattern;
    ASSERT_EQ(longMask.size(), 255u);
    const struct Row {
        const char* name;
        std::string mask, file, shortName;
        bool matches;
    } rows[] = {
        {"first pattern", "*.JPG;*.PNG", "a.jpg", "", true},
        {"last pattern", "*.JPG;*.PNG", "a.png", "", true},
        {"no pattern", "*.JPG;*.PNG", "a.gif", "", false},
        {"overlapping patterns", "a*;*.TXT", "a.txt", "", true},
        {"stars among others", "*.JPG;*.*", "anything", "", true},
        {"short name", "*.HTM", "page.html", "PAGE~1.HTM", true},
        {"short name in a later pattern", "*.TXT;*.JPE", "photo.jpeg", "PHOTO~1.JPE", true},
        {"neither name", "*.JPG", "photo.jpeg", "PHOTO~1.JPE", false},
        {"empty mask", "", "a.txt", "", false},
        {"a 255-character mask, its last pattern", longMask, lastPattern, "", true},
        {"a 255-character mask, no pattern", longMask, "ZZ", "", false},
        {"a 255-character mask, an early pattern", longMask, "x.n5", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const kx::FileMask mask(row.mask, cases);
        EXPECT_EQ(mask.matches(row.file, row.shortName), row.matches);
    }
    // Counted after repeats and empty patterns are gone, so *.JPG and *.jpg together are one.
    EXPECT_FALSE(kx::FileMask("*.JPG", cases).severalPatterns());
    EXPECT_FALSE(kx::FileMask("*.JPG; *.jpg;", cases).severalPatterns());
    EXPECT_TRUE(kx::FileMask("*.JPG;*.PNG", cases).severalPatterns());
}

}  // namespace
