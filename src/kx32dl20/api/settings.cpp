/*
 * Keeps the picker's text settings and one-shot requests in the session, guarded by one lock. Each
 * public function only names a session field and, for texts, a normaliser; exchange and oneShot do
 * the work. The narrow and wide overloads of a setting share one field, so a text set through
 * either is seen by both.
 */
#include "api/settings.h"

#include "core/codepage.h"
#include "core/session.h"
#include "extlists.h"

#include <climits>
#include <utility>

std::string StoredText::ansi() const {
    if (const auto* bytes = std::get_if<std::string>(&text_)) return *bytes;
    return toCodePage(std::get<std::wstring>(text_));
}

std::wstring StoredText::wide() const {
    if (const auto* units = std::get_if<std::wstring>(&text_)) return *units;
    return fromCodePage(std::get<std::string>(text_));
}

namespace settings {
namespace {

// Holds the lock for a scope, so it is released even when copying a text throws. An SRW lock is
// not recursive: code holding a StoreLock must not call exchange or oneShot.
class StoreLock {
public:
    StoreLock() : lock_(&session().settingsLock) { AcquireSRWLockExclusive(lock_); }
    ~StoreLock() { ReleaseSRWLockExclusive(lock_); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    SRWLOCK* lock_;
};

// The unnamed second parameter only selects the overload, letting exchange read in the form of its
// caller's string.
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
        // Built before the lock is taken, so a throw here leaves the stored text untouched. The
        // caller's text is not changed by a set; the normalised form goes only to the store.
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

// Testing and clearing happen under one lock, so two threads cannot both take the same request.
// From 0, a call with 1 stores it and returns 0; a next call with 5 clears it, returns -1 and
// drops the 5. A call with 0 when nothing is pending leaves nothing pending.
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
    // This one fills the excluded list and useFilter the included one, though the names hardly
    // tell them apart. The template argument is spelled out because exchange cannot deduce its
    // normaliser's type from a bare template name.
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
