#include "api/settings.h"

#include "core/session.h"
#include "extlists.h"

#include <climits>
#include <utility>

namespace {

// Characters the page cannot carry become its default character. Best-fit is refused: it turns
// a character into a look-alike (U+FF5C into "|", U+2215 into "/"), which would make another
// path or another extension list of a text than the host gave. A UTF-8 page takes no flags.
std::string toAnsi(const std::wstring& units) {
    if (units.empty() || units.size() > INT_MAX / 4) return {};
    const DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int length = static_cast<int>(units.size());
    const int size =
        WideCharToMultiByte(CP_ACP, flags, units.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const int written = WideCharToMultiByte(CP_ACP, flags, units.data(), length, bytes.data(), size,
                                            nullptr, nullptr);
    bytes.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return bytes;
}

std::wstring toWide(const std::string& bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return {};
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (size <= 0) return {};
    std::wstring units(static_cast<std::size_t>(size), L'\0');
    const int written = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, units.data(), size);
    units.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return units;
}

}  // namespace

std::string StoredText::ansi() const {
    if (const auto* bytes = std::get_if<std::string>(&text_)) return *bytes;
    return toAnsi(std::get<std::wstring>(text_));
}

std::wstring StoredText::wide() const {
    if (const auto* units = std::get_if<std::wstring>(&text_)) return *units;
    return toWide(std::get<std::string>(text_));
}

namespace settings {
namespace {

class StoreLock {
public:
    StoreLock() : lock_(&session().settingsLock) { AcquireSRWLockExclusive(lock_); }
    ~StoreLock() { ReleaseSRWLockExclusive(lock_); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    SRWLOCK* lock_;
};

std::string readAs(const StoredText& text, const std::string&) { return text.ansi(); }
std::wstring readAs(const StoredText& text, const std::wstring&) { return text.wide(); }

template <typename Text>
Text asGiven(const Text& text) {
    return text;
}

// Normalising and converting run outside the lock: a set stores a finished value, a get copies
// the stored one and converts its copy.
template <typename Text, typename Normalise>
void exchange(StoredText& stored, Text& text, std::int32_t setFlag, Normalise normalise) {
    if (setFlag != 0) {
        StoredText value(normalise(text));
        const StoreLock locked;
        stored = std::move(value);
    } else {
        StoredText copy;
        {
            const StoreLock locked;
            copy = stored;
        }
        text = readAs(copy, text);
    }
}

template <typename Text>
Text excluded(const Text& text) {
    return kx::normaliseExcludedExtensions(text);
}

template <typename Text>
Text included(const Text& text) {
    return kx::normaliseIncludedExtensions(text);
}

std::int32_t oneShot(std::int32_t& pending, std::int32_t value) {
    const StoreLock locked;
    if (pending != 0) {
        pending = 0;
        return -1;
    }
    pending = value;
    return 0;
}

}  // namespace

void pickInFile(std::string& text, std::int32_t setFlag) {
    exchange(session().settings.indexFile, text, setFlag, asGiven<std::string>);
}
void pickLastFile(std::string& text, std::int32_t setFlag) {
    exchange(session().settings.lastIndexFile, text, setFlag, asGiven<std::string>);
}
void filterChoice(std::string& text, std::int32_t setFlag) {
    exchange(session().settings.filterChoice, text, setFlag, asGiven<std::string>);
}
void pickFilter(std::string& text, std::int32_t setFlag) {
    exchange(session().settings.excludedExtensions, text, setFlag, excluded<std::string>);
}
void useFilter(std::string& text, std::int32_t setFlag) {
    exchange(session().settings.includedExtensions, text, setFlag, included<std::string>);
}

void pickInFile(std::wstring& text, std::int32_t setFlag) {
    exchange(session().settings.indexFile, text, setFlag, asGiven<std::wstring>);
}
void pickLastFile(std::wstring& text, std::int32_t setFlag) {
    exchange(session().settings.lastIndexFile, text, setFlag, asGiven<std::wstring>);
}
void filterChoice(std::wstring& text, std::int32_t setFlag) {
    exchange(session().settings.filterChoice, text, setFlag, asGiven<std::wstring>);
}
void pickFilter(std::wstring& text, std::int32_t setFlag) {
    exchange(session().settings.excludedExtensions, text, setFlag, excluded<std::wstring>);
}
void useFilter(std::wstring& text, std::int32_t setFlag) {
    exchange(session().settings.includedExtensions, text, setFlag, included<std::wstring>);
}

std::int32_t pickMulti(std::int32_t value) {
    return oneShot(session().settings.multiSelectPending, value);
}

std::int32_t notIconise(std::int32_t value) {
    return oneShot(session().settings.notIconisePending, value);
}

}  // namespace settings
