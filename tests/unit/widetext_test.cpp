// The UTF-16 forms of the text rules: compact name lists, the code page's case rule moved to
// wide characters, case-insensitive order, extension lists, and titles never cut inside a
// surrogate pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casemap.h"
#include "filemask.h"
#include "filerules.h"
#include "marquee.h"
#include "namelist.h"
#include "startspec.h"
#include "volumes.h"

namespace {

std::vector<std::wstring> all(const kx::NameList& list) {
    std::vector<std::wstring> out;
    for (std::size_t k = 0; k < list.size(); ++k) out.emplace_back(list[k]);
    return out;
}

kx::NameList listOf(std::initializer_list<const wchar_t*> names) {
    kx::NameList list;
    for (const wchar_t* name : names) list.push_back(name);
    return list;
}

TEST(NameList, KeepsEveryNameWholeBehindTheEmptyFirst) {
    // Empty names, embedded zeros and a surrogate pair are names like any other.
    const std::wstring zero(L"a\0b", 3);
    const kx::NameList list = listOf({L"", L"\U0001F600smile.txt", zero.c_str(), L"x"});
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0], L"");
    EXPECT_EQ(list[1], L"");
    EXPECT_EQ(list[2], L"\U0001F600smile.txt");
    EXPECT_EQ(list[3], L"a") << "a C string stops at its zero";
    EXPECT_EQ(list[4], L"x");
    kx::NameList cleared = list;
    cleared.clear();
    EXPECT_EQ(all(cleared), std::vector<std::wstring>{L""});
}

TEST(NameList, SortedOrderIsStableAndAliasesFollowTheirEntries) {
    const kx::UpcaseTable upcase = kx::asciiUpcaseTable();
    const kx::NameList names = listOf({L"b.txt", L"A.txt", L"a.TXT", L"c"});
    const auto order = kx::keyedOrder(kx::wideNameKeys(names, upcase));
    // "A.txt" and "a.TXT" compare equal ignoring case: found order kept.
    EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 3, 1, 4}));
    EXPECT_EQ(all(names.permuted(order)),
              (std::vector<std::wstring>{L"", L"A.txt", L"a.TXT", L"b.txt", L"c"}));

    kx::Aliases aliases = {{1, L"B~1.TXT"}, {4, L"C~1"}};
    kx::permuteAliases(aliases, order);
    const kx::NameList sorted = names.permuted(order);
    EXPECT_EQ(kx::nameOrAlias(sorted, aliases, 3), L"B~1.TXT");
    EXPECT_EQ(kx::nameOrAlias(sorted, aliases, 4), L"C~1");
    EXPECT_EQ(kx::nameOrAlias(sorted, aliases, 1), L"A.txt");
    EXPECT_EQ(kx::nameOrAlias(sorted, aliases, 9), L"") << "no element, no name";
}

TEST(WideNameOrder, OrdinalIgnoringCaseByTheTable) {
    kx::UpcaseTable upcase = kx::asciiUpcaseTable();
    upcase[0x03C9] = 0x03A9;  // omega, as the platform's table pairs it
    struct Row {
        const wchar_t *a, *b;
        bool less;
    };
    const Row rows[] = {
        {L"abc", L"ABD", true},         {L"ABD", L"abc", false},
        {L"ab", L"abc", true},           // a prefix first
        {L"\u03C9a", L"\u03A9b", true},  // case pairs beyond ASCII by the table
        {L"_x", L"abc", false},          // "_" sorts after the letters once they are upper-cased
        {L"z", L"\u00E9", true},         // ordinal beyond the letters
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::string(row.a, row.a + 1));
        EXPECT_EQ(kx::wideNameLess(row.a, row.b, upcase), row.less);
    }
}

TEST(WideCaseMap, MovesTheCodePagePairsToTheirCharacters) {
    // A page of two letters above 0x7F: 0xC9 and 0xE9 pair (E acute); 0xD7 pairs with nothing.
    kx::CodePageCases cases;
    for (int b = 0; b < 256; ++b) cases.lowerOf[b] = cases.upperOf[b] = -1;
    cases.lowerOf[0xC9] = 0xE9;
    cases.upperOf[0xE9] = 0xC9;
    const kx::CaseMap map = kx::makeCaseMap(cases);
    const kx::WideCaseMap wide = kx::makeWideCaseMap(map, [](unsigned char b) -> wchar_t {
        return b == 0xD7 ? 0 : static_cast<wchar_t>(b);  // 0xD7 stands for no character
    });
    EXPECT_EQ(kx::lowerCase(L"\u00C9COLE.TXT", wide), L"\u00E9cole.txt");
    EXPECT_EQ(kx::upperCase(L"\u00E9cole.txt", wide), L"\u00C9COLE.TXT");
    // Characters the page does not pair keep their case, whatever their own case rule.
    EXPECT_EQ(kx::lowerCase(L"\u03A9MEGA \u0416", wide), L"\u03A9mega \u0416");
    EXPECT_EQ(kx::lowerCase(L"e\u0301", wide), L"e\u0301");
}

TEST(WideExtensionLists, TheProbeIsUpperCasedTheListsTakenAsStored) {
    kx::UpcaseTable upcase = kx::asciiUpcaseTable();
    upcase[0x00E9] = 0x00C9;
    const std::wstring excluded = L"|.BAK|.\u00C9X|.txt|";
    struct Row {
        const wchar_t* name;
        const wchar_t* included;
        bool accepted;
    };
    const Row rows[] = {
        {L"a.BAK", L"", false},
        {L"a.\u00C9X", L"", false},
        {L"a.txt", L"", true},  // a lower-case list entry matches no probe
        {L"noextension", L"", true},
        {L"noextension", L"|.TXT|", false},
        {L"a.txt", L"|.TXT|", true},
        {L"a.bak", L"|.BAK|", true},  // a set include list decides alone
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.accepted);
        EXPECT_EQ(kx::fileExtensionAccepted(row.name, excluded, row.included, nullptr, upcase),
                  row.accepted);
    }
}

TEST(WideTitles, NoCharacterIsCutInHalf) {
    // a, b, a surrogate pair (high, low), c, d: written as units, as UTF-16 holds them.
    const std::wstring pair = L"\xD83D\xDE00";
    const std::wstring title = L"ab" + pair + L"cd";
    EXPECT_EQ(kx::cutTitle(title, 3), L"ab") << "the pair is kept whole or not at all";
    EXPECT_EQ(kx::cutTitle(title, 4), L"ab" + pair);
    EXPECT_EQ(kx::cutTitle(title, 100), title);
    // Rotation from inside the pair starts after it.
    EXPECT_EQ(kx::rotateCaption(title, 4), L"cdab" + pair);
    EXPECT_EQ(kx::rotateCaption(title, 3), pair + L"cdab");
    const auto units = [](std::wstring_view part) { return static_cast<int>(part.size()); };
    EXPECT_EQ(kx::fitCaption(title, 3, units), L"ab");
    EXPECT_EQ(kx::fitCaption(title, 5, units), L"ab" + pair + L"c");
}

TEST(WideStartSpec, SplitsAsTheByteForm) {
    const kx::WideStartSpec spec = kx::parseStartSpec(L"C:\\\u65E5\u672C\\\u0416*.TXT");
    EXPECT_EQ(spec.folder, L"C:\\\u65E5\u672C\\");
    EXPECT_EQ(spec.filterMask, L"\u0416*.TXT");
    EXPECT_EQ(spec.searchMask, L"C:\\\u65E5\u672C\\*.*");
    EXPECT_EQ(spec.currentFolderName, L"\u65E5\u672C");
    const kx::WideInitialName name = kx::parseInitialName(L"C:\\\u0416.txt|\u00E9");
    EXPECT_TRUE(name.hasPrefix);
    EXPECT_EQ(name.prefix, L"C:\\\u0416.txt");
    EXPECT_EQ(name.name, L"\u00E9");
}

TEST(WideVolumes, KeyedAsTheByteForm) {
    EXPECT_EQ(kx::volumeOf(L"c:\\\u0416\\"), L"C:");
    EXPECT_EQ(kx::volumeOf(L"\\\\\u0441\u0435\u0440\u0432\\share\\x"),
              L"\\\\\u0441\u0435\u0440\u0432\\SHARE");
    EXPECT_EQ(kx::volumeOf(L"\\\\?\\UNC\\srv\\sh\\x"), L"\\\\SRV\\SH");
    EXPECT_EQ(kx::volumeOf(L"relative"), L"");
}

}  // namespace
