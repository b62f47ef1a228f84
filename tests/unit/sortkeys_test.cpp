// The keyed sort must give exactly the order a stable sort by the lists' comparisons gives: the
// lists, the host's selection and a refresh's kept selection all count on that order.
#include "sortkeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "filerules.h"
#include "namelist.h"

namespace {

template <class Less>
std::vector<std::uint32_t> stableOrder(std::size_t elements, Less less) {
    std::vector<std::uint32_t> order(elements > 0 ? elements - 1 : 0);
    std::iota(order.begin(), order.end(), 1u);
    std::stable_sort(order.begin(), order.end(), less);
    return order;
}

// Names built from few units, so that many share long heads, differ only in case or only past
// the eighth unit, begin one another, or are equal. Odd seeds keep to Latin-1 and give every name
// the same start, as a camera's folder does.
std::vector<std::wstring> crowdedNames(unsigned seed, std::size_t count) {
    const std::wstring alphabet =
        seed % 2 ? L"aAbB.~_0\u00e9\u00c9" : L"aAbB.~_0\u00e9\u00c9\u03c9\u03a9\u4e00";
    std::mt19937 random(seed);
    std::vector<std::wstring> names;
    for (std::size_t i = 0; i < count; ++i) {
        std::wstring name = seed % 2 ? L"img_" : L"";
        if (i % 3 == 0) name += L"file0000";
        const std::size_t length = random() % 6;
        for (std::size_t j = 0; j < length; ++j) name += alphabet[random() % alphabet.size()];
        names.push_back(name);
    }
    return names;
}

kx::NameList listOf(const std::vector<std::wstring>& names) {
    kx::NameList list;
    for (const std::wstring& name : names) list.push_back(name);
    return list;
}

TEST(KeyedOrder, AgreesWithAStableSortOfTheWideComparison) {
    kx::UpcaseTable upcase = kx::asciiUpcaseTable();
    upcase[0x00e9] = 0x00c9;
    upcase[0x03c9] = 0x03a9;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const kx::NameList names = listOf(crowdedNames(seed, 300));
        const auto expected = stableOrder(names.size(), [&](std::uint32_t a, std::uint32_t b) {
            return kx::wideNameLess(names[a], names[b], upcase);
        });
        EXPECT_EQ(kx::keyedOrder(kx::wideNameKeys(names, upcase)), expected) << "seed " << seed;
    }
}

TEST(KeyedOrder, AgreesWithAStableSortOfFoldedBytesThenTies) {
    // Bytes above 0x7F compare unsigned, after the ASCII letters; ties break on the extension.
    const std::string units = std::string("aAbB.~_0") + "\x8e\x9e\xe9\xff";
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        kx::SortKeys<char> keys, ties;
        std::vector<std::string> names(1), extensions(1);
        keys.push_back("");
        ties.push_back("");
        for (int i = 0; i < 300; ++i) {
            std::string name = seed % 2 ? "DSC" : "", extension;
            if (i % 2) name += "FILE0000";
            for (std::size_t j = random() % 5; j > 0; --j) name += units[random() % units.size()];
            for (std::size_t j = random() % 3; j > 0; --j)
                extension += units[random() % units.size()];
            names.push_back(name);
            extensions.push_back(extension);
            std::string folded = name;
            for (char& c : folded) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
            std::string foldedExtension = extension;
            for (char& c : foldedExtension) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
            keys.push_back(folded);
            ties.push_back(foldedExtension);
        }
        const auto expected = stableOrder(names.size(), [&](std::uint32_t a, std::uint32_t b) {
            if (kx::fileNameLess(names[a], names[b])) return true;
            if (kx::fileNameLess(names[b], names[a])) return false;
            return kx::fileNameLess(extensions[a], extensions[b]);
        });
        EXPECT_EQ(kx::keyedOrder(keys, &ties), expected) << "seed " << seed;
    }
}

TEST(KeyedOrder, ShortListsAndTheHead) {
    EXPECT_TRUE(kx::keyedOrder(kx::SortKeys<char>()).empty());
    kx::SortKeys<char> one;
    one.push_back("");
    EXPECT_TRUE(kx::keyedOrder(one).empty()) << "element 0 stays where it is";
    // A key that begins another sorts first even where the longer one goes on with the
    // smallest unit; equal heads leave the rest to the whole compare.
    kx::SortKeys<char16_t> keys;
    for (const std::u16string key : {u"", u"abcd\u0001", u"abcd", u"abcdz", u"abc"}) keys.push_back(key);
    EXPECT_EQ(kx::keyedOrder(keys), (std::vector<std::uint32_t>{4, 2, 1, 3}));
    EXPECT_LT(keys.head(4), keys.head(2));
}

}  // namespace
