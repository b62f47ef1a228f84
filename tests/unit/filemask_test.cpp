/*
 * Tests file masks from their text to the verdict on a name: a mask is split at semicolons into
 * cleaned, distinct patterns, a pattern becomes a search expression with the DOS wildcards, and a
 * name or its short name is held against it. Byte names use a case map, built here for a Latin
 * page and for double-byte pages; a page that also supplies a conversion to UTF-16 lets its
 * double-byte letters fold. Wide names need only an upcase table. The table of platform rules runs
 * both through the bare matcher and through a FileMask, so the two must agree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casemap.h"
#include "filemask.h"

namespace {

using Patterns = std::vector<std::string>;

// A Latin page in which 0xC0 to 0xDE pair with the codes 0x20 higher, as 0xC9 with 0xE9. ASCII
// letters are left mapped to themselves here, yet rows such as "*.TXT" against "notes.txt" expect
// a match, so their folding does not come from this table.
kx::CaseMap latinCases() {
    kx::CodePageCases page;
    for (int b = 0; b < 256; ++b) page.lowerOf[b] = page.upperOf[b] = b;
    for (int b = 0xC0; b <= 0xDE; ++b) {
        // 0xD7 is the multiplication sign and 0xF7 the division sign; pairing them would make two
        // different characters equal.
        if (b == 0xD7) continue;
        page.lowerOf[b] = b + 0x20;
        page.upperOf[b + 0x20] = b;
    }
    return kx::makeCaseMap(page);
}

// A double-byte page: 0x81 leads, so 0x81 0x61 is one character (whose trail byte is an "a").
kx::CaseMap doubleByteCases() {
    // Starts from the ASCII map, so no byte above 0x7F has a case, and marks a single lead byte.
    kx::CaseMap map = kx::asciiCaseMap();
    map.lead[0x81] = true;
    return map;
}

TEST(FileMaskMatch, PatternsOfAMask) {
    const kx::CaseMap cases = kx::asciiCaseMap();
    std::string many;
    Patterns manyPatterns;
    for (int i = 0; i < 32; ++i) {
        const std::string pattern = "*.X" + std::to_string(i);
        // The separator goes before every pattern but the first, so the mask has no empty pattern
        // at either end and must give back exactly the 32 collected ones.
        many += (i ? ";" : "") + pattern;
        manyPatterns.push_back(pattern);
    }
    // Duplicates are judged after cleaning, by expression and without case, and the first spelling
    // is kept. In "*.*;*;abc.;abc" both star patterns search as "*", so "*.*" stays; "abc." loses
    // its dot and the later "abc" repeats it. A final "*." keeps its dot, since that dot changes
    // what it lists.
    const struct Row {
        const char* name;
        std::string mask;
        Patterns patterns;
    } rows[] = {
        {"one pattern", "*.JPG", {"*.JPG"}},
        {"several", "*.JPG;*.PNG;*.BMP;*.GIF", {"*.JPG", "*.PNG", "*.BMP", "*.GIF"}},
        {"spaces around the semicolons", "*.JPG ; *.PNG ;  *.GIF", {"*.JPG", "*.PNG", "*.GIF"}},
        {"spaces at both ends of the mask", " *.GIF ; *.TXT ", {"*.GIF", "*.TXT"}},
        {"a first pattern loses its leading space", " a.txt", {"a.txt"}},
        {"empty pattern between two semicolons", "*.JPG;;*.PNG", {"*.JPG", "*.PNG"}},
        {"only separators and spaces", " ; ;; ", {}},
        {"empty mask", "", {}},
        {"repeats by case", "*.JPG;*.jpg;*.PNG;*.JPG", {"*.JPG", "*.PNG"}},
        {"trailing dots and spaces go", "abc. ;*.txt..", {"abc", "*.txt"}},
        {"a final star-dot stays", "*. ;a*.", {"*.", "a*."}},
        {"repeats by expression", "*.*;*;abc.;abc", {"*.*", "abc"}},
        {"a lone dot is no pattern", ".;*.TXT", {"*.TXT"}},
        {"32 patterns", many, manyPatterns},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::maskPatterns(row.mask, cases), row.patterns);
    }
}

// The platform's documented rules: the search turns "?" into DOS_QM, a dot before "?" or "*"
// into DOS_DOT and a final "*." into DOS_STAR; the file system then matches the expression.
TEST(FileMaskMatch, PatternAgainstNamesByThePlatformsRules) {
    const kx::CaseMap cases = latinCases();
    const struct Row {
        const char* pattern;
        const char* name;
        bool matches;
    } rows[] = {
        // stars
        {"*", "readme", true},
        {"*.*", "readme", true},
        {"*.*", "a.b.c", true},
        {"**a**", "xxa", true},
        {"*aa", "aaa", true},
        {"*aa", "aab", false},
        {"*b", "ab", true},
        {"a*b", "a..b", true},
        {"a*b", "abc", false},
        {"a*", "b", false},
        {"*.TXT", "notes.txt", true},
        {"*.TXT", "notes.txt.bak", false},
        {"*.TXT", "notes.txtx", false},
        {"*.t*", "x.txt.bak", true},
        {"*~*", "PHOT~0QA.JPE", true},
        // a question mark: one character, or nothing at a dot or at the end of the name
        {"?", "a", true},
        {"?", "ab", false},
        {"??", "a", true},
        {"a?", "a", true},
        {"a??", "a.b", false},
        {"a.b?", "a.b", true},
        {"a.b?", "a.bcd", false},
        {"*.T?T", "notes.txt", true},
        {"*.???", "file.c", true},
        {"TEST.???", "test.html", false},
        {"TEM?????.???", "TEMP.TXT", true},
        {"TEM?????.???", "TEMPORARY.TXT", false},
        {"?.?", "a", true},
        {"????????.???", "12345678.123", true},
        // stars before and after question marks
        {"*?", "x", true},
        {"*??", "x", true},
        {"*?.c", "a.c", true},
        {"*?.c", ".c", true},
        {"a*?", "ab", true},
        {"a*?", "a", true},
        {"*?a", "ba", true},
        {"*?a", "b", false},
        {"*?*", "x", true},
        // a star can take the whole name; a dot before a wildcard then matches nothing, and so
        // do the question marks after it
        {"*.?", "a.bc", true},
        {"*.???", "file.html", true},
        // a dot before a wildcard: a dot, or nothing at the end of the name
        {"abc.*", "abc", true},
        {"abc.*", "abc.txt", true},
        {"a.*", "ab", false},
        {"abc.?", "abc", true},
        // trailing dots go, but a final "*." lists the names without an extension
        {"abc.", "abc", true},
        {"*.txt..", "a.txt", true},
        {"*.", "readme", true},
        {"*.", "a.b", false},
        {"a*.", "abc", true},
        {"a*.", "abc.txt", false},
        {"**.", "x", true},
        // the DOS wildcards as a mask writes them
        {"a<", "abc", true},
        {"a<", "a.b", false},
        {"<.txt", "a.b.txt", true},
        {"a>", "a", true},
        {"a>>", "a.b", false},
        {"a\"b", "a.b", true},
        {"a\"b", "ab", false},
        {"abc\"", "abc", true},
        // characters, case folded by the code page
        {"abc", "abc", true},
        {"abc", "abcd", false},
        {"CAF\xC9.TXT", "caf\xE9.txt", true},
        {"*\xE9*", "CAF\xC9", true},
        {"*.txt", "caf\xE9.TXT", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.pattern) + " / " + row.name);
        const std::vector<std::string> patterns = kx::maskPatterns(row.pattern, cases);
        // Asserted rather than expected, because front() on an empty vector is undefined. It also
        // keeps a row to one pattern, so both checks below judge the same thing.
        ASSERT_EQ(patterns.size(), 1u);
        EXPECT_EQ(kx::patternMatches(patterns.front(), row.name, cases), row.matches);
        EXPECT_EQ(kx::FileMask(row.pattern, cases).matches(row.name, ""), row.matches);
    }
}

TEST(FileMaskMatch, SearchExpressions) {
    // "*.*" shrinks to a plain star, while "ABC.*" keeps its dot as the DOS one. A pattern already
    // written with <, " or > passes through unchanged.
    const struct Row {
        std::u16string pattern, expression;
    } rows[] = {
        {u"*", u"*"},          {u"*.*", u"*"},        {u"*.TXT", u"*.TXT"}, {u"A?C", u"A>C"},
        {u"*.???", u"*\">>>"}, {u"ABC.*", u"ABC\"*"}, {u"*.", u"<"},        {u"A*.", u"A<"},
        {u"A.B", u"A.B"},      {u"A<\">", u"A<\">"},
    };
    for (const Row& row : rows) {
        // Narrowing each unit to char loses nothing here, as the patterns are plain ASCII.
        SCOPED_TRACE(std::string(row.pattern.begin(), row.pattern.end()));
        EXPECT_EQ(kx::searchExpression(row.pattern), row.expression);
    }
}

TEST(FileMaskMatch, DoubleByteCharactersAreOneCharacterWithoutCase) {
    const kx::CaseMap cases = doubleByteCases();
    const std::string kanji = "\x81\x61";  // its trail byte is the letter a
    // Matching by bytes would get some rows wrong. In "*a.txt" the star could take 0x81 and leave
    // the trail byte to match the letter "a", and folding bytes would make 0x81 0x41 equal to 0x81
    // 0x61. The pair must be stepped over as a unit and compared exactly.
    const struct Row {
        const char* name;
        std::string pattern, file;
        bool matches;
    } rows[] = {
        {"one question mark takes both bytes", "?.txt", kanji + ".txt", true},
        {"a question mark takes the pair, not a byte", "?x.txt", kanji + "x.txt", true},
        {"two characters are not one", "?.txt", kanji + kanji + ".txt", false},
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

// A small code page of the double-byte kind: 0x82 and 0x83 lead; full-width A and a, Greek
// capital and small omega, Cyrillic capital and small ya, as the Japanese page places them.
struct DoubleBytePage {
    struct Pair {
        char16_t unit;
        unsigned char lead, trail;
    };
    // Each letter stands beside its other case. The trail bytes do not differ by one fixed step
    // (0x60 and 0x81, but 0xB6 and 0xD6), so case can only be folded after conversion to UTF-16.
    static constexpr Pair kPairs[] = {
        {u'\uFF21', 0x82, 0x60}, {u'\uFF41', 0x82, 0x81}, {u'\u03A9', 0x83, 0xB6},
        {u'\u03C9', 0x83, 0xD6}, {u'\u042F', 0x84, 0x4F}, {u'\u044F', 0x84, 0x91},
    };

    // Returns the number of units written and stops quietly when the buffer is full. 0x82 0x60
    // followed by ".txt" is six bytes and gives five units, the first being U+FF21.
    static std::size_t toUtf16(std::string_view bytes, char16_t* out, std::size_t capacity) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < bytes.size() && n < capacity; ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            if (b < 0x80) {
                out[n++] = b;
                continue;
            }
            // A lead byte with nothing after it makes the whole conversion fail with 0, whatever
            // was written before it. An empty text also returns 0.
            if (i + 1 >= bytes.size()) return 0;
            const auto t = static_cast<unsigned char>(bytes[++i]);
            char16_t unit = u'\u30FB';  // what the page gives a pair it lacks
            for (const Pair& pair : kPairs) {
                if (pair.lead == b && pair.trail == t) unit = pair.unit;
            }
            out[n++] = unit;
        }
        return n;
    }

    DoubleBytePage() : cases(kx::asciiCaseMap()), upcase(kx::asciiUpcaseTable()) {
        // These must be the lead bytes used in kPairs; with one missing, the case map would treat
        // the two halves of that pair as separate characters.
        cases.lead[0x82] = cases.lead[0x83] = cases.lead[0x84] = true;
        for (char16_t u = 0xFF41; u <= 0xFF5A; ++u) upcase[u] = static_cast<char16_t>(u - 0x20);
        // Maps U+03B1 to U+03C9 onto U+0391 to U+03A9. The range includes the final sigma U+03C2,
        // which the subtraction sends to U+03A2, a code with no letter.
        for (char16_t u = 0x03B1; u <= 0x03C9; ++u) upcase[u] = static_cast<char16_t>(u - 0x20);
        for (char16_t u = 0x0430; u <= 0x044F; ++u) upcase[u] = static_cast<char16_t>(u - 0x20);
        // Has to come after the Greek loop, which would otherwise overwrite it.
        upcase[0x03C2] = 0x03A3;  // final sigma
    }
    // The result holds a pointer to this object's upcase table, so the page must outlive whatever
    // uses the names. The tests keep it as a local declared before their masks.
    kx::CodePageNames names() const { return {&DoubleBytePage::toUtf16, &upcase}; }

    // The case map tells where double-byte characters begin; the upcase table folds their letters
    // once they are UTF-16.
    kx::CaseMap cases;
    kx::UpcaseTable upcase;
};

// The platform compares names ordinally ignoring case, unit by unit of their UTF-16 form, so the
// full-width, Greek and Cyrillic letters of a double-byte page fold as the ASCII ones do.
TEST(FileMaskMatch, DoubleByteLettersFoldAsThePlatformFoldsWideNames) {
    const DoubleBytePage page;
    const std::string fullA = "\x82\x60", fullSmallA = "\x82\x81";
    const std::string omega = "\x83\xB6", smallOmega = "\x83\xD6";
    const std::string ya = "\x84\x4F", smallYa = "\x84\x91";
    // For the Greek row, 0x83 0xB6 converts to U+03A9 and 0x83 0xD6 to U+03C9, which the table
    // raises to U+03A9, so they match. U+FF21 folds within the full-width letters and never to the
    // ASCII "A", which keeps "a.txt" apart from it.
    const struct Row {
        const char* name;
        std::string mask, file;
        bool matches;
    } rows[] = {
        {"full-width letter, other case", fullSmallA + ".txt", fullA + ".TXT", true},
        {"Greek letter, other case", "*" + omega + "*", "x" + smallOmega + "y.txt", true},
        {"Cyrillic letter, other case", smallYa + "?.*", ya + "b.doc", true},
        {"full-width letter is not the ASCII one", "a.txt", fullA + ".txt", false},
        {"other letters stay apart", omega + ".txt", ya + ".txt", false},
        {"a question mark takes one character", "?.txt", fullSmallA + ".txt", true},
        {"ASCII names fold as before", "*.TXT", "plain.txt", true},
        {"a double-byte letter in the mask, an ASCII name", fullA + "*", "abc", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::FileMask(row.mask, page.cases, page.names()).matches(row.file, ""),
                  row.matches);
    }
    // Without the page's names the bytes are all there is: a pair is compared byte for byte.
    EXPECT_FALSE(kx::FileMask(fullSmallA + ".txt", page.cases).matches(fullA + ".txt", ""));
    // Case variants of one pattern are one pattern.
    EXPECT_FALSE(kx::FileMask(fullA + ".txt;" + fullSmallA + ".TXT", page.cases, page.names())
                     .severalPatterns());
}

TEST(FileMaskMatch, WideNames) {
    const DoubleBytePage page;
    // Wide masks follow the same splitting and wildcard rules with no code page involved. The
    // short name is tried as well: "page.html" fails "*.HTM" because of its last letter, but
    // "PAGE~1.HTM" passes.
    const struct Row {
        const char* name;
        std::u16string mask, file, shortName;
        bool matches;
    } rows[] = {
        {"full-width by case", u"\uFF41*", u"\uFF21BC.TXT", u"", true},
        {"Greek by case", u"*.\u03C9", u"x.\u03A9", u"", true},
        {"spaces around the patterns", u" *.GIF ; *.TXT ", u"a.gif", u"", true},
        {"second pattern", u" *.GIF ; *.TXT ", u"a.txt", u"", true},
        {"neither pattern", u" *.GIF ; *.TXT ", u"a.doc", u"", false},
        {"short name", u"*.HTM", u"page.html", u"PAGE~1.HTM", true},
        {"DOS question marks", u"TEM?????.???", u"temp.txt", u"", true},
        {"names without an extension", u"*.", u"readme.txt", u"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kx::FileMask(row.mask, page.upcase).matches(row.file, row.shortName),
                  row.matches);
    }
    // U+FF21 repeats U+FF41 once folded and is dropped, the earlier spelling staying. The ASCII
    // "a" is a different letter and remains, and "b." loses its dot.
    EXPECT_EQ(kx::maskPatterns(u" a ;\uFF41; \uFF21 ;b.", page.upcase),
              (std::vector<std::u16string>{u"a", u"\uFF41", u"b"}));
}

TEST(FileMaskMatch, ANameOrItsShortNameMatchesAnyPattern) {
    const kx::CaseMap cases = kx::asciiCaseMap();
    std::string longMask;
    // An entry takes five characters, and the sixth leaves room for at least one character of the
    // last pattern. The loop ends at 250, so that pattern is "ZZZZZ". The size is a multiple of
    // five at each round, so the digit alternates between 0 and 5, and "x.n5" matches the second
    // entry.
    while (longMask.size() + 6 <= 255)
        longMask += "*.N" + std::to_string(longMask.size() % 10) + ";";
    const std::string lastPattern(255 - longMask.size(), 'Z');
    longMask += lastPattern;
    ASSERT_EQ(longMask.size(), 255u);
    // The short name is an alternative, not a further condition: "photo.jpeg" is accepted through
    // "PHOTO~1.JPE" by the second pattern. With an empty mask there is no pattern to match, so
    // nothing is accepted.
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
    EXPECT_FALSE(kx::FileMask("*.JPG", cases).severalPatterns());
    // Repeats and empty patterns do not count: "*.jpg" equals the first pattern without case, and
    // nothing follows the last semicolon.
    EXPECT_FALSE(kx::FileMask("*.JPG; *.jpg;", cases).severalPatterns());
    EXPECT_TRUE(kx::FileMask("*.JPG;*.PNG", cases).severalPatterns());
}

}  // namespace
