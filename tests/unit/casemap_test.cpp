/*
 * Checks the byte tables that kx::makeCaseMap derives from a code page, and the text functions
 * that run on them. Tests describe a page by hand: noCases gives a page where no byte changes,
 * pageWith adds pairs to it, and makeCaseMap turns the result into the map under test. The
 * system's own code page is not asked for, so the results don't depend on the machine.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "casemap.h"

namespace {

using BytePairs = std::vector<std::pair<int, int>>;  // upper, lower

// A page on which each byte is its own upper and lower form, ASCII letters included. Tests still
// expect 'a' to become 'A' on it, so makeCaseMap has to supply the ASCII pairs itself.
kx::CodePageCases noCases() {
    kx::CodePageCases cases;
    for (int b = 0; b < 256; ++b) cases.lowerOf[b] = cases.upperOf[b] = b;
    return cases;
}

// A code page whose letters above 0x7F pair exactly as given.
kx::CodePageCases pageWith(const BytePairs& pairs) {
    kx::CodePageCases cases = noCases();
    for (const auto& [upper, lower] : pairs) {
        cases.lowerOf[upper] = lower;
        cases.upperOf[lower] = upper;
    }
    return cases;
}

// Upper form first. A byte can play another part on another page: 0x8E is the upper form of 0x84
// here but of 0x9E on the Windows page, and 0x9A is an upper form here but a lower one there.
const BytePairs kDosPairs = {{0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82},
                             {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4}};

BytePairs windowsLatinPairs() {
    BytePairs pairs = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
    // Upper and lower forms lie 0x20 apart in this range, so 0xC4 pairs with 0xE4. 0xD7 and 0xF7
    // are the multiplication and division signs, which fit the distance but are no letters.
    for (int b = 0xC0; b <= 0xDE; ++b) {
        if (b != 0xD7) pairs.emplace_back(b, b + 0x20);
    }
    return pairs;
}

void expectAsciiAsBefore(const kx::CaseMap& map) {
    for (int c = 0; c < 0x80; ++c) {
        SCOPED_TRACE(c);
        const auto b = static_cast<unsigned char>(c);
        const int upper = c >= 'a' && c <= 'z' ? c - 32 : c;
        const int lower = c >= 'A' && c <= 'Z' ? c + 32 : c;
        EXPECT_EQ(kx::upperByte(b, map), upper);
        EXPECT_EQ(kx::lowerByte(b, map), lower);
    }
}

// Every byte maps as pairs says, and every byte not in pairs stays.
void expectHighBytes(const kx::CaseMap& map, const BytePairs& pairs) {
    std::vector<int> upperOf(256), lowerOf(256);
    for (int b = 0; b < 256; ++b) upperOf[b] = lowerOf[b] = b;
    for (const auto& [upper, lower] : pairs) {
        lowerOf[upper] = lower;
        upperOf[lower] = upper;
    }
    for (int c = 0x80; c < 256; ++c) {
        SCOPED_TRACE(testing::Message() << std::hex << c);
        EXPECT_EQ(kx::upperByte(static_cast<unsigned char>(c), map), upperOf[c]);
        EXPECT_EQ(kx::lowerByte(static_cast<unsigned char>(c), map), lowerOf[c]);
    }
}

TEST(CaseMap, PairsComeFromTheCodePage) {
    const struct Row {
        const char* name;
        BytePairs pairs;
    } rows[] = {
        {"DOS page: the seven pairs", kDosPairs},
        {"Windows Latin page", windowsLatinPairs()},
        {"no letters above 0x7F", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const kx::CaseMap map = kx::makeCaseMap(pageWith(row.pairs));
        expectAsciiAsBefore(map);
        expectHighBytes(map, row.pairs);
    }
    expectAsciiAsBefore(kx::asciiCaseMap());
    expectHighBytes(kx::asciiCaseMap(), {});
}

// A byte may change only if its other form leads back to it and it has no second form. The valid
// pair 0xC4 and 0xE4 sits in the same page to show that bad entries spoil only themselves.
TEST(CaseMap, ByteMapsOnlyWhereItsFormMapsBack) {
    kx::CodePageCases cases = pageWith({{0xC4, 0xE4}});
    const struct Row {
        const char* name;
        int byte;
        int lowerOf, upperOf;
    } broken[] = {
        {"upper form outside the page", 0xB5, 0xB5, -1},
        {"upper form is an ASCII letter", 0xFD, 0xFD, 'I'},
        {"lower form whose upper form is another byte", 0xA1, 0xB1, 0xA1},
        {"form out of range", 0xA2, 0x1A2, 0xA2},
        {"title-case letter with both forms", 0xB2, 0xB3, 0xB4},
        {"partner of the title-case letter", 0xB3, 0xB3, 0xB2},
    };
    for (const Row& row : broken) {
        cases.lowerOf[row.byte] = row.lowerOf;
        cases.upperOf[row.byte] = row.upperOf;
    }
    cases.upperOf[0xB1] = 0xA3;  // 0xA1's lower form names another byte as its upper form
    // With this entry both links of 0xB2 lead back, 0xB3 by its upper form and 0xB4 by its lower
    // one. It must still stay put, because it has two forms, and then 0xB3 may not map to it
    // either.
    cases.lowerOf[0xB4] = 0xB2;
    const kx::CaseMap map = kx::makeCaseMap(cases);
    for (const Row& row : broken) {
        SCOPED_TRACE(row.name);
        const auto b = static_cast<unsigned char>(row.byte);
        EXPECT_EQ(kx::upperByte(b, map), b);
        EXPECT_EQ(kx::lowerByte(b, map), b);
    }
    EXPECT_EQ(kx::upperByte('i', map), 'I');
    EXPECT_EQ(kx::lowerByte('I', map), 'i');
    EXPECT_EQ(kx::lowerByte(0xC4, map), 0xE4);
    EXPECT_EQ(kx::upperByte(0xE4, map), 0xC4);
    EXPECT_EQ(kx::upperByte(0xB4, map), 0xB4);
}

TEST(CaseMap, TextsKeepLengthAndEmbeddedZeros) {
    const kx::CaseMap dos = kx::makeCaseMap(pageWith(kDosPairs));
    const kx::CaseMap latin = kx::makeCaseMap(pageWith(windowsLatinPairs()));
    // The length is given because the literal holds a zero byte, at which a plain C string would
    // end. On the DOS page 0x87 and 0x9A belong to pairs; on the Latin page 0x9A and 0xE4 do.
    const std::string mixed("a\0B\x87\x9A\xE4z", 7);
    EXPECT_EQ(kx::upperCase(mixed, dos), std::string("A\0B\x80\x9A\xE4Z", 7));
    EXPECT_EQ(kx::lowerCase(mixed, dos), std::string("a\0b\x87\x81\xE4z", 7));
    EXPECT_EQ(kx::upperCase(mixed, latin), std::string("A\0B\x87\x8A\xC4Z", 7));
    EXPECT_EQ(kx::lowerCase(mixed, latin), std::string("a\0b\x87\x9A\xE4z", 7));
    // A file the DOS pairs would have renamed keeps its letter under the Latin page.
    EXPECT_EQ(kx::lowerCase("\x8E"
                            "A.TXT",
                            latin),
              "\x9E"
              "a.txt");
    std::string inPlace = mixed;
    kx::upperCaseInPlace(inPlace, latin);
    EXPECT_EQ(inPlace, kx::upperCase(mixed, latin));
    EXPECT_EQ(kx::upperCase("", latin), "");
}

// Casing must walk from the start of the text, since only that tells a trail byte from a letter.
// In 0x81 0x81 A the second 0x81 is the trail of the first, so A stands alone and becomes a; in
// 0x81 A b the A is a trail and stays.
TEST(CaseMap, DoubleByteCharactersKeepTheirBytes) {
    kx::CodePageCases cases = noCases();
    cases.lead[0x81] = cases.lead[0x82] = true;
    cases.lowerOf[0x82] = 0xA2;  // a lead byte never maps, whatever the page says of it
    cases.upperOf[0xA2] = 0x82;
    const kx::CaseMap map = kx::makeCaseMap(cases);
    const struct Row {
        const char* name;
        std::string text, lower, upper;
    } rows[] = {
        {"trail byte that reads as a letter",
         "\x81"
         "Ab",
         "\x81"
         "Ab",
         "\x81"
         "AB"},
        {"lead byte followed by a lead byte",
         "\x81\x81"
         "A",
         "\x81\x81"
         "a",
         "\x81\x81"
         "A"},
        {"two characters in a row",
         "\x81"
         "a\x82Z.Q",
         "\x81"
         "a\x82Z.q",
         "\x81"
         "a\x82Z.Q"},
        {"lead byte at the end", "X\x81", "x\x81", "X\x81"},
        {"lead byte's own case form unused", "\x82", "\x82", "\x82"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::lowerCase(row.text, map), row.lower);
        EXPECT_EQ(kx::upperCase(row.text, map), row.upper);
    }
}

// Were 0xB2 mapped to its two forms, this would fail: 0xB4 has no lower form here, so lower of
// upper would give 0xB4, while lower alone gives 0xB3.
TEST(CaseMap, CasingTwiceIsCasingOnce) {
    kx::CodePageCases cases = pageWith(windowsLatinPairs());
    cases.lowerOf[0xB2] = 0xB3;  // a title-case letter
    cases.upperOf[0xB2] = 0xB4;
    const kx::CaseMap map = kx::makeCaseMap(cases);
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const auto b = static_cast<unsigned char>(c);
        EXPECT_EQ(kx::lowerByte(kx::upperByte(b, map), map), kx::lowerByte(b, map));
        EXPECT_EQ(kx::upperByte(kx::lowerByte(b, map), map), kx::upperByte(b, map));
    }
}

}  // namespace
