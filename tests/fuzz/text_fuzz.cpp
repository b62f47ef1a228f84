// Normalisers, splitters, searches, start-spec and initial-name parsing, label and entry texts,
// with the invariants each must keep for any bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "casemap.h"
#include "extlists.h"
#include "filerules.h"
#include "fuzzcheck.h"
#include "layout.h"
#include "marquee.h"
#include "placement.h"
#include "startspec.h"
#include "textops.h"

namespace {

// A page with accented pairs, a letter whose upper form is ASCII and a lead byte, so the
// invariants meet every kind of byte the map knows.
kx::CaseMap fuzzPage() {
    kx::CodePageCases cases;
    // Bytes start as their own lower and upper form, so those not changed below have no case pair.
    for (int b = 0; b < 256; ++b) cases.lowerOf[b] = cases.upperOf[b] = b;
    for (int b = 0xC0; b <= 0xDE; ++b) {
        cases.lowerOf[b] = b + 0x20;
        cases.upperOf[b + 0x20] = b;
    }
    // Has to follow the loop, which set the upper form of 0xFD to 0xDD. Now 0xDD lowers to 0xFD
    // but 0xFD uppers to 'I', a one-way pair.
    cases.upperOf[0xFD] = 'I';
    cases.lead[0x81] = true;
    return kx::makeCaseMap(cases);
}
const kx::CaseMap kPage = fuzzPage();

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because the unsigned subtraction would wrap for a tail longer than
    // s.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An empty list stays empty, while other input must end in a bar, even if nothing but the bar is
// left.
void checkExtensionLists(const std::string& given) {
    const std::string excluded = kx::normaliseExcludedExtensions(given);
    const std::string included = kx::normaliseIncludedExtensions(given);
    if (given.empty()) {
        FUZZ_CHECK(excluded.empty() && included.empty());
        return;
    }
    FUZZ_CHECK(endsWith(excluded, "|"));
    FUZZ_CHECK(excluded.size() == 1 || excluded[excluded.size() - 2] != '|');
    // Apart from its closing bar the result must be a prefix of the input, so only the tail may
    // change: ".EXE|" fits ".EXE||".
    FUZZ_CHECK(given.compare(0, excluded.size() - 1, excluded, 0, excluded.size() - 1) == 0);
    FUZZ_CHECK(kx::normaliseExcludedExtensions(excluded) == excluded);

    FUZZ_CHECK(endsWith(included, "|"));
    // A lone bar is left out because size() - 2 would wrap on it.
    if (included != "|") {
        FUZZ_CHECK(included.front() != '|');
        const char beforeBar = included[included.size() - 2];
        FUZZ_CHECK(beforeBar != '|' && beforeBar != '.');
    }
    // Every dot but a leading one follows a bar.
    for (std::size_t i = 1; i < included.size(); ++i) {
        if (included[i] == '.') FUZZ_CHECK(included[i - 1] == '|');
    }
    // Dots may be dropped but not added.
    FUZZ_CHECK(std::count(included.begin(), included.end(), '.') <=
               std::count(given.begin(), given.end(), '.'));
}

// parts[0] is an empty placeholder, so real parts are numbered from 1, and even empty text yields
// that one element.
void checkSplitting(const std::string& text, char separator) {
    const std::vector<std::string> parts = kx::splitParts(text, separator);
    FUZZ_CHECK(!parts.empty() && parts[0].empty());
    if (text.empty()) {
        FUZZ_CHECK(parts.size() == 1);
        return;
    }
    // n separators make n + 1 parts, plus the placeholder: "a|b" split at '|' gives 3 elements.
    FUZZ_CHECK(parts.size() ==
               static_cast<std::size_t>(std::count(text.begin(), text.end(), separator)) + 2);
    std::string joined = parts[1];
    for (std::size_t i = 2; i < parts.size(); ++i) joined += separator + parts[i];
    FUZZ_CHECK(joined == text);

    // The front holding the first parts splits into exactly those (an empty front aside).
    const int count = static_cast<int>(text.size() % 12);
    const std::string_view front = kx::leadingParts(text, separator, count);
    // The front has to be a view into text itself, even when it is empty.
    FUZZ_CHECK(front.data() == text.data() && front.size() <= text.size());
    const std::vector<std::string> kept = kx::splitParts(front, separator);
    if (!front.empty()) {
        // A count beyond the available parts keeps them all: "a|b" has size 3, so count is 3, and
        // min(3, 4) expects 3 elements.
        FUZZ_CHECK(kept.size() == std::min<std::size_t>(parts.size(), std::size_t(count) + 1));
        for (std::size_t i = 1; i < kept.size(); ++i) FUZZ_CHECK(kept[i] == parts[i]);
    } else {
        // A count of 0 keeps nothing, and a count of 1 is empty when text begins with the
        // separator. From 2 on, the front holds at least a separator or the whole text.
        FUZZ_CHECK(count <= 1);
    }
}

// Positions are 1-based with 0 for not found, and a start of -1 asks for the last match.
void checkSearch(const std::string& text, const std::string& pattern, int start) {
    const int last = TQINSTRB(-1, text, pattern);
    FUZZ_CHECK(last >= 0 && static_cast<std::size_t>(last) <= text.size());
    if (last > 0) {
        FUZZ_CHECK(text.compare(std::size_t(last) - 1, pattern.size(), pattern) == 0);
        // The 1-based hit, used as a 0-based index, starts one byte past the match: "ab" in "abab"
        // is last at 3, and nothing is found from index 3. An empty pattern must report 0, as find
        // would match it here.
        FUZZ_CHECK(text.find(pattern, std::size_t(last)) == std::string::npos);
    } else if (!pattern.empty()) {
        FUZZ_CHECK(text.find(pattern) == std::string::npos);
    }
    const int from = TQINSTRB(start, text, pattern);
    if (from > 0) {
        // A start below 1 counts as 1.
        FUZZ_CHECK(from >= std::max(start, 1));
        FUZZ_CHECK(text.compare(std::size_t(from) - 1, pattern.size(), pattern) == 0);
    }
    const int first = kx::firstPosition(text, pattern);
    FUZZ_CHECK((first == 0) == (last == 0));
    FUZZ_CHECK(first <= last);
}

void checkPaths(const std::string& path) {
    std::string folder, name;
    TQSPLITN(path, folder, name);
    // The split falls after the last backslash, which stays with the folder: "C:\K\A.GIF" gives
    // "C:\K\" and "A.GIF".
    FUZZ_CHECK(folder + name == path);
    FUZZ_CHECK(folder.empty() || folder.back() == '\\');
    FUZZ_CHECK(name.find('\\') == std::string::npos);

    const kx::StartSpec spec = kx::parseStartSpec(path);
    FUZZ_CHECK(spec.folder == folder);
    FUZZ_CHECK(spec.filterMask == (name.empty() ? "*.*" : name));
    FUZZ_CHECK(spec.searchMask == folder + "*.*");
    FUZZ_CHECK(spec.currentFolderName.find('\\') == std::string::npos);
    // The filter mask takes the place of the "*.*" behind the folder, which must survive
    // unchanged.
    FUZZ_CHECK(kx::composeFileMask(spec.searchMask, spec.filterMask) == folder + spec.filterMask);

    const kx::InitialName initial = kx::parseInitialName(path);
    if (initial.hasPrefix) {
        FUZZ_CHECK(initial.prefix.find('|') == std::string::npos);
        // The cut is at the first bar, so the name may hold more: "A|B|C" gives "A" and "B|C".
        FUZZ_CHECK(initial.prefix + "|" + initial.name == path);
    } else {
        FUZZ_CHECK(initial.prefix.empty() && initial.name == path);
    }

    const kx::TitleRequest title = kx::parseTitle(path);
    FUZZ_CHECK(title.marquee == (!path.empty() && path[0] == '#'));
    // Just one '#' is taken off: "##A" has the caption "#A".
    FUZZ_CHECK((title.marquee ? "#" + title.caption : title.caption) == path);

    const std::string label = kx::pathLabelText(path, kPage);
    const auto amps = std::count(path.begin(), path.end(), '&');
    // One leading space, and each ampersand doubled: "1&2" becomes " 1&&2".
    FUZZ_CHECK(label.size() == 1 + path.size() + std::size_t(amps));
    FUZZ_CHECK(label[0] == ' ');
    FUZZ_CHECK(std::count(label.begin(), label.end(), '&') == 2 * amps);
    std::string undoubled;
    // Starts behind the leading space and skips the second of each doubled ampersand, which undoes
    // the label's escaping.
    for (std::size_t i = 1; i < label.size(); ++i) {
        undoubled += label[i];
        if (label[i] == '&') ++i;
    }
    FUZZ_CHECK(undoubled == kx::lowerCase(path, kPage));
    // Folding one way first must not alter the other form. This has to hold for 0xFD too, despite
    // the one-way pair fuzzPage gives it.
    FUZZ_CHECK(kx::lowerCase(kx::upperCase(path, kPage), kPage) == kx::lowerCase(path, kPage));
    FUZZ_CHECK(kx::upperCase(kx::lowerCase(path, kPage), kPage) == kx::upperCase(path, kPage));
}

void checkFileRules(const std::string& name, const std::string& excluded,
                    const std::string& included, std::vector<std::string> names) {
    const bool accepted = kx::fileExtensionAccepted(name, excluded, included, kPage);
    if (excluded.empty() && included.empty()) FUZZ_CHECK(accepted);
    // A name without a dot has no extension to match, so it passes exactly when no included list
    // is set; the excluded list has no say.
    if (name.find('.') == std::string::npos) FUZZ_CHECK(accepted == included.empty());

    // Slot 0 is a reserved empty entry that both sorts must leave in front, so the first real pair
    // to compare is 1 and 2.
    names.insert(names.begin(), std::string());
    std::vector<std::string> files = names, folders = names;
    kx::sortFileNames(files);
    kx::sortFolderNames(folders);
    FUZZ_CHECK(files[0].empty() && folders[0].empty());
    for (std::size_t i = 2; i < files.size(); ++i) {
        FUZZ_CHECK(!kx::fileNameLess(files[i], files[i - 1]));
        FUZZ_CHECK(!(folders[i] < folders[i - 1]));
    }
    // Sorting both copies the same plain way shows that the file sort only rearranged names,
    // losing and doubling none.
    std::sort(names.begin(), names.end());
    std::sort(files.begin(), files.end());
    FUZZ_CHECK(files == names);

    const std::string key = kx::trimKey(name);
    // Trimming cuts only the tail, where both spaces and zero bytes count as padding.
    FUZZ_CHECK(name.compare(0, key.size(), key) == 0);
    FUZZ_CHECK(key.empty() || (key.back() != ' ' && key.back() != '\0'));

    const kx::FolderItem parsed = kx::parseFolderItemText(name);
    FUZZ_CHECK(parsed.name.find('|') == std::string::npos);
    FUZZ_CHECK(parsed.code >= -1 && parsed.code <= 255);
    // The bar separates name from code in the item text, so a name holding one cannot round-trip.
    // The cast keeps bytes from 0x80 up from turning negative.
    if (name.find('|') == std::string::npos && !name.empty()) {
        const unsigned char code = kx::driveItemCode(static_cast<unsigned char>(name[0]));
        const kx::FolderItem round = kx::parseFolderItemText(kx::folderItemText(name, code));
        FUZZ_CHECK(round.name == name && round.code == code);
    }
}

void checkArithmetic(FuzzedDataProvider& in, const std::string& text) {
    const int a = in.ConsumeIntegral<int>(), b = in.ConsumeIntegral<int>();
    const int c = in.ConsumeIntegral<int>(), d = in.ConsumeIntegral<int>();

    // b and c are unrestricted ints, so the layout must keep its 10 unit right margin even for
    // negative or huge values.
    const kx::PickerLayout layout = kx::computeLayout(a & 1, b, c);
    FUZZ_CHECK(layout.clientWidth == layout.buttonLeft + layout.buttonWidth + 10);
    if (const auto pane = layout.previewPane()) {
        FUZZ_CHECK(pane->bottom() == kx::kUpperBoxesBottom);
        FUZZ_CHECK(pane->height >= kx::kMinPreviewHeight && pane->width > 0);
    }

    // A picture a by b goes into an area c by d: it may shrink but not grow, and neither side
    // drops below 1, so 1000 by 1 keeps height 1. The sums are 64-bit because an offset plus a
    // size could overflow int.
    const kx::Box fitted = kx::fitPicture(a, b, c, d);
    if (a > 0 && b > 0 && c > 0 && d > 0) {
        FUZZ_CHECK(fitted.left >= 0 && fitted.top >= 0);
        FUZZ_CHECK(fitted.width >= 1 && fitted.height >= 1);
        FUZZ_CHECK(fitted.width <= a && fitted.height <= b);
        FUZZ_CHECK(std::int64_t(fitted.left) + fitted.width <= c);
        FUZZ_CHECK(std::int64_t(fitted.top) + fitted.height <= d);
    } else {
        FUZZ_CHECK(fitted == kx::Box{});
    }
    const kx::Box natural = kx::naturalPlacement(a, b, c, d);
    FUZZ_CHECK(natural.left >= 0 && natural.top <= 0);

    FUZZ_CHECK(kx::marqueeSpaceCount(a, b, c) >= 0);
    const int length = static_cast<int>(text.size());
    const int pos = kx::nextMarqueePos(a, length);
    // Empty text has no valid position, and 1 is the answer then.
    FUZZ_CHECK(pos >= 1 && (pos <= length || pos == 1));
    const std::string rotated = kx::rotateCaption(text, pos);
    FUZZ_CHECK(rotated.size() == text.size());
    // The two offsets, pos - 1 and length - pos + 1, add up to one full turn: length 5 and pos 3
    // give 2 and 3. With pos 1 the second call gets length + 1, which must also leave the text as
    // it is.
    if (pos <= length) FUZZ_CHECK(kx::rotateCaption(rotated, length - pos + 2) == text);
    const int limit = c % 100000;
    // Each byte measures 3, and the longest prefix that fits is wanted: limit 10 keeps 3 bytes
    // (9), since 4 would need 12. A negative limit keeps none.
    const std::string fitted_text =
        kx::fitCaption(text, limit, [](std::string_view s) { return int(s.size()) * 3; });
    FUZZ_CHECK(text.compare(0, fitted_text.size(), fitted_text) == 0);
    FUZZ_CHECK(int(fitted_text.size()) * 3 <= std::max(limit, 0));
    if (fitted_text.size() < text.size()) FUZZ_CHECK(int(fitted_text.size() + 1) * 3 > limit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const char separator = in.ConsumeBool() ? '|' : static_cast<char>(in.ConsumeIntegral<char>());
    // The range takes in -1, the last-match search, as well as other starts below 1 and some past
    // the end of short texts.
    const int start = in.ConsumeIntegralInRange<int>(-2, 64);
    const std::string pattern = in.ConsumeRandomLengthString(8);
    const std::string second = in.ConsumeRandomLengthString(64);
    const std::string third = in.ConsumeRandomLengthString(64);
    std::vector<std::string> names;
    for (int i = in.ConsumeIntegralInRange(0, 8); i > 0; --i) {
        names.push_back(in.ConsumeRandomLengthString(16));
    }
    // Takes what is left, so it has to be the last draw from `in`.
    const std::string text = in.ConsumeRemainingBytesAsString();

    checkExtensionLists(text);
    checkSplitting(text, separator);
    checkSearch(text, pattern, start);
    checkPaths(text);
    // The acceptance rule is handed lists in normalised form, so raw input goes through the
    // normalisers first.
    checkFileRules(text, kx::normaliseExcludedExtensions(second),
                   kx::normaliseIncludedExtensions(third), names);
    // `in` is used up by now, so the four ints are drawn from the first 16 bytes again, 4 bytes
    // each.
    FuzzedDataProvider numbers(data, std::min<std::size_t>(size, 16));
    checkArithmetic(numbers, text);
    return 0;
}
