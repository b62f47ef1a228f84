#include "filemask.h"

#include <algorithm>

namespace kx {
namespace {

constexpr char16_t kDosStar = u'<';
constexpr char16_t kDosQm = u'>';
constexpr char16_t kDosDot = u'"';

bool isWildcard(char16_t c) {
    return c == u'*' || c == u'?' || c == kDosStar || c == kDosQm || c == kDosDot;
}

bool hasWildcard(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), isWildcard);
}

// Units held on the stack for names of ordinary length, on the heap beyond.
class Units {
public:
    char16_t* reserve(std::size_t size) {
        if (size <= local_.size()) return local_.data();
        heap_.resize(size);
        return heap_.data();
    }
    void setSize(std::size_t size) { size_ = size; }
    std::u16string_view view() const {
        return {heap_.empty() ? local_.data() : heap_.data(), size_};
    }

private:
    std::array<char16_t, 300> local_;
    std::u16string heap_;
    std::size_t size_ = 0;
};

bool isLead(unsigned char b, const CaseMap& cases) { return cases.lead[b]; }

// A name in the code page's bytes as units the matcher compares: a single byte upper-cased by
// the case map, a double-byte character as one unit above 0xFF, kept as it is (it has no case
// there; a trail byte can look like an ASCII letter).
void foldBytes(std::string_view text, const CaseMap& cases, Units& units) {
    char16_t* out = units.reserve(text.size());
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (isLead(b, cases) && i + 1 < text.size()) {
            out[n++] = static_cast<char16_t>(b << 8 | static_cast<unsigned char>(text[++i]));
        } else {
            out[n++] = upperByte(b, cases);
        }
    }
    units.setSize(n);
}

std::u16string byteUnits(std::string_view text, const CaseMap& cases) {
    Units units;
    foldBytes(text, cases, units);
    return std::u16string(units.view());
}

bool holdsDoubleByte(std::string_view text, const CaseMap& cases) {
    return std::any_of(text.begin(), text.end(),
                       [&](char c) { return isLead(static_cast<unsigned char>(c), cases); });
}

// UTF-16 of the code page's bytes, upper-cased; false when the conversion fails.
bool foldWide(std::string_view text, const CodePageNames& names, Units& units) {
    // A double-byte character is one unit, a single byte at most two.
    const std::size_t capacity = text.size() * 2 + 1;
    char16_t* out = units.reserve(capacity);
    const std::size_t n = text.empty() ? 0 : names.toUtf16(text, out, capacity);
    if (!text.empty() && (n == 0 || n > capacity)) return false;
    for (std::size_t i = 0; i < n; ++i) out[i] = (*names.upcase)[out[i]];
    units.setSize(n);
    return true;
}

// Upper-cases the characters of an expression, leaving its wildcards.
template <class Fold>
std::u16string foldExpression(std::u16string expression, Fold fold) {
    for (char16_t& c : expression) {
        if (!isWildcard(c)) c = fold(c);
    }
    return expression;
}

std::u16string foldedWide(std::u16string_view pattern, const UpcaseTable& upcase) {
    return foldExpression(searchExpression(pattern), [&](char16_t c) { return upcase[c]; });
}

// Units of byte patterns are folded already; the expression keeps them.
std::u16string foldedBytes(std::string_view pattern, const CaseMap& cases) {
    return searchExpression(byteUnits(pattern, cases));
}

// Spaces at both ends go; then trailing dots and spaces, as the platform drops them from the
// last part of a path, except a final "*.", which the platform's search keeps as a wildcard.
template <class Char>
std::basic_string_view<Char> trimPattern(std::basic_string_view<Char> part) {
    const Char space = static_cast<Char>(' ');
    const Char dot = static_cast<Char>('.');
    while (!part.empty() && part.front() == space) part.remove_prefix(1);
    while (!part.empty() && part.back() == space) part.remove_suffix(1);
    const bool starDot =
        part.size() >= 2 && part.back() == dot && part[part.size() - 2] == static_cast<Char>('*');
    if (!starDot) {
        while (!part.empty() && (part.back() == space || part.back() == dot)) part.remove_suffix(1);
    }
    return part;
}

template <class Char, class Key>
std::vector<std::basic_string<Char>> splitMask(std::basic_string_view<Char> mask, Key key) {
    std::vector<std::basic_string<Char>> patterns;
    std::vector<std::u16string> keys;
    std::size_t start = 0;
    while (start <= mask.size()) {
        std::size_t end = mask.find(static_cast<Char>(';'), start);
        if (end == std::basic_string_view<Char>::npos) end = mask.size();
        const std::basic_string_view<Char> part = trimPattern(mask.substr(start, end - start));
        start = end + 1;
        if (part.empty()) continue;
        std::u16string folded = key(part);
        if (std::find(keys.begin(), keys.end(), folded) != keys.end()) continue;
        keys.push_back(std::move(folded));
        patterns.emplace_back(part);
    }
    return patterns;
}

// The file system's match of an expression (case-folded) against a name folded the same way:
// the set of expression positions the name so far can have reached, carried one name unit at a
// time, so no run of stars costs more than one pass.
class ExpressionMatch {
public:
    explicit ExpressionMatch(std::size_t positions) {
        if (positions <= kLocal) {
            current_ = local_[0].data();
            next_ = local_[1].data();
        } else {
            heap_.assign(positions * 2, 0);
            current_ = heap_.data();
            next_ = heap_.data() + positions;
        }
        std::fill(current_, current_ + positions, 0);
    }

    bool run(std::u16string_view e, std::u16string_view name) {
        const std::size_t m = e.size();
        const std::size_t lastDot = name.rfind(u'.');
        current_[0] = 1;
        for (std::size_t n = 0;; ++n) {
            const bool atEnd = n == name.size();
            const char16_t c = atEnd ? 0 : name[n];
            // Positions reached without taking a unit; each leads only forwards.
            for (std::size_t p = 0; p < m; ++p) {
                if (!current_[p]) continue;
                if (e[p] == u'*' || e[p] == kDosStar) {
                    current_[p + 1] = 1;
                } else if (e[p] == kDosDot && atEnd) {
                    current_[p + 1] = 1;
                } else if (e[p] == kDosQm && (atEnd || c == u'.')) {
                    std::size_t q = p;
                    while (q < m && e[q] == kDosQm) ++q;
                    current_[q] = 1;
                }
            }
            if (atEnd) return current_[m] != 0;
            std::fill(next_, next_ + m + 1, 0);
            bool any = false;
            for (std::size_t p = 0; p < m; ++p) {
                if (!current_[p]) continue;
                std::size_t to = m + 1;
                switch (e[p]) {
                    case u'*':
                        to = p;
                        break;
                    case kDosStar:
                        to = c == u'.' && n == lastDot ? m + 1 : p;
                        break;
                    case u'?':
                        to = p + 1;
                        break;
                    case kDosQm:
                        to = c == u'.' ? m + 1 : p + 1;
                        break;
                    case kDosDot:
                        to = c == u'.' ? p + 1 : m + 1;
                        break;
                    default:
                        to = e[p] == c ? p + 1 : m + 1;
                        break;
                }
                if (to <= m) {
                    next_[to] = 1;
                    any = true;
                }
            }
            if (!any) return false;
            std::swap(current_, next_);
        }
    }

private:
    static constexpr std::size_t kLocal = 300;
    std::array<unsigned char, kLocal> local_[2];
    std::vector<unsigned char> heap_;
    unsigned char* current_ = nullptr;
    unsigned char* next_ = nullptr;
};

bool expressionMatches(std::u16string_view e, std::u16string_view name) {
    if (e.empty() || name.empty()) return e.empty() && name.empty();
    if (e == u"*") return true;
    // A star and plain characters: the name's tail; plain characters alone: the name.
    if (e.front() == u'*' && !hasWildcard(e.substr(1))) {
        const std::u16string_view tail = e.substr(1);
        return name.size() >= tail.size() && name.substr(name.size() - tail.size()) == tail;
    }
    if (!hasWildcard(e)) return e == name;
    return ExpressionMatch(e.size() + 1).run(e, name);
}

}  // namespace

UpcaseTable asciiUpcaseTable() {
    UpcaseTable table;
    for (std::size_t u = 0; u < table.size(); ++u) table[u] = static_cast<char16_t>(u);
    for (char16_t c = u'a'; c <= u'z'; ++c) table[c] = static_cast<char16_t>(c - u'a' + u'A');
    return table;
}

std::u16string searchExpression(std::u16string_view pattern) {
    if (pattern == u"*" || pattern == u"*.*") return u"*";
    std::u16string expression;
    expression.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        const bool last = i + 1 == pattern.size();
        if (c == u'?') {
            expression += kDosQm;
        } else if (c == u'.' && last && i > 0 && pattern[i - 1] == u'*') {
            expression.back() = kDosStar;
        } else if (c == u'.' && !last && (pattern[i + 1] == u'?' || pattern[i + 1] == u'*')) {
            expression += kDosDot;
        } else {
            expression += c;
        }
    }
    return expression;
}

std::vector<std::string> maskPatterns(std::string_view mask, const CaseMap& cases) {
    return splitMask(mask, [&](std::string_view part) { return foldedBytes(part, cases); });
}

std::vector<std::u16string> maskPatterns(std::u16string_view mask, const UpcaseTable& upcase) {
    return splitMask(mask, [&](std::u16string_view part) { return foldedWide(part, upcase); });
}

bool patternMatches(std::string_view pattern, std::string_view name, const CaseMap& cases) {
    Units units;
    foldBytes(name, cases, units);
    return expressionMatches(foldedBytes(pattern, cases), units.view());
}

bool patternMatches(std::u16string_view pattern, std::u16string_view name,
                    const UpcaseTable& upcase) {
    std::u16string folded(name);
    for (char16_t& c : folded) c = upcase[c];
    return expressionMatches(foldedWide(pattern, upcase), folded);
}

FileMask::FileMask(std::u16string_view mask, const UpcaseTable& upcase)
    : cases_(asciiCaseMap()), upcase_(&upcase) {
    for (const std::u16string& pattern : maskPatterns(mask, upcase)) {
        patterns_.push_back({std::u16string(), foldedWide(pattern, upcase)});
        if (patterns_.back().wide == u"*") everything_ = true;
    }
}

FileMask::FileMask(std::string_view mask, const CaseMap& cases, const CodePageNames& names)
    : cases_(cases) {
    if (names.toUtf16 && names.upcase) {
        names_ = names;
        upcase_ = names.upcase;
    }
    std::vector<std::u16string> wideKeys;
    for (const std::string& pattern : maskPatterns(mask, cases)) {
        Pattern folded{foldedBytes(pattern, cases), std::u16string()};
        if (upcase_) {
            Units units;
            if (foldWide(pattern, names_, units)) {
                // The wide form of a pattern is folded already; its wildcards are ASCII.
                folded.wide = searchExpression(units.view());
            } else {
                folded.wide = folded.byFold;
            }
            // Patterns the same but for the case of double-byte letters are one pattern.
            if (std::find(wideKeys.begin(), wideKeys.end(), folded.wide) != wideKeys.end())
                continue;
            wideKeys.push_back(folded.wide);
        }
        if (folded.byFold == u"*") everything_ = true;
        patterns_.push_back(std::move(folded));
    }
}

bool FileMask::matchesOne(std::string_view name) const {
    Units units;
    const bool wide =
        names_.toUtf16 && holdsDoubleByte(name, cases_) && foldWide(name, names_, units);
    if (!wide) foldBytes(name, cases_, units);
    return std::any_of(patterns_.begin(), patterns_.end(), [&](const Pattern& pattern) {
        return expressionMatches(wide ? pattern.wide : pattern.byFold, units.view());
    });
}

bool FileMask::matchesOne(std::u16string_view name) const {
    if (!upcase_) return false;
    Units units;
    char16_t* out = units.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) out[i] = (*upcase_)[name[i]];
    units.setSize(name.size());
    return std::any_of(patterns_.begin(), patterns_.end(), [&](const Pattern& pattern) {
        return expressionMatches(pattern.wide, units.view());
    });
}

bool FileMask::matches(std::string_view name, std::string_view shortName) const {
    if (everything_) return true;
    return matchesOne(name) || (!shortName.empty() && matchesOne(shortName));
}

bool FileMask::matches(std::u16string_view name, std::u16string_view shortName) const {
    if (everything_) return true;
    return matchesOne(name) || (!shortName.empty() && matchesOne(shortName));
}

}  // namespace kx
