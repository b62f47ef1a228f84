#include <gtest/gtest.h>

#include <string>

#include "casemap.h"

namespace {

struct Pair {
    unsigned char upper, lower;
};
constexpr Pair kCodePagePairs[] = {{0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86}, {0x90, 0x82},
                                   {0x99, 0x94}, {0x9A, 0x81}, {0xA5, 0xA4}};

bool isPaired(unsigned c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    for (const Pair& p : kCodePagePairs) {
        if (c == p.upper || c == p.lower) return true;
    }
    return false;
}

TEST(CaseMap, SevenCodePagePairsMapBothWays) {
    for (const Pair& p : kCodePagePairs) {
        SCOPED_TRACE(testing::Message() << std::hex << int(p.upper) << "/" << int(p.lower));
        EXPECT_EQ(kx::upperByte(p.lower), p.upper);
        EXPECT_EQ(kx::lowerByte(p.upper), p.lower);
        EXPECT_EQ(kx::upperByte(p.upper), p.upper);
        EXPECT_EQ(kx::lowerByte(p.lower), p.lower);
    }
}

TEST(CaseMap, AsciiLettersMapAndEveryOtherByteStays) {
    for (unsigned c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const auto b = static_cast<unsigned char>(c);
        if (c >= 'a' && c <= 'z') {
            EXPECT_EQ(kx::upperByte(b), c - 32);
        } else if (c >= 'A' && c <= 'Z') {
            EXPECT_EQ(kx::lowerByte(b), c + 32);
        } else if (!isPaired(c)) {
            EXPECT_EQ(kx::upperByte(b), b);
            EXPECT_EQ(kx::lowerByte(b), b);
        }
    }
}

TEST(CaseMap, TextsKeepLengthAndEmbeddedZeros) {
    const std::string mixed("a\0B\x87\x9A\xE4z", 7);
    EXPECT_EQ(kx::upperCase(mixed), std::string("A\0B\x80\x9A\xE4Z", 7));
    EXPECT_EQ(kx::lowerCase(mixed), std::string("a\0b\x87\x81\xE4z", 7));
    std::string inPlace = mixed;
    kx::upperCaseInPlace(inPlace);
    EXPECT_EQ(inPlace, kx::upperCase(mixed));
    EXPECT_EQ(kx::upperCase(""), "");
}

}  // namespace
