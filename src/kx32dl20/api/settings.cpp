#include "api/settings.h"

#include "core/session.h"
#include "extlists.h"

#include <utility>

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

void exchange(std::string& stored, std::string& text, std::int32_t setFlag) {
    const StoreLock locked;
    if (setFlag != 0) {
        stored = text;
    } else {
        text = stored;
    }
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
    exchange(session().settings.indexFile, text, setFlag);
}

void pickLastFile(std::string& text, std::int32_t setFlag) {
    exchange(session().settings.lastIndexFile, text, setFlag);
}

void filterChoice(std::string& text, std::int32_t setFlag) {
    exchange(session().settings.filterChoice, text, setFlag);
}

void pickFilter(std::string& text, std::int32_t setFlag) {
    auto& stored = session().settings.excludedExtensions;
    if (setFlag != 0) {
        std::string normalised = kx::normaliseExcludedExtensions(text);
        const StoreLock locked;
        stored = std::move(normalised);
    } else {
        const StoreLock locked;
        text = stored;
    }
}

void useFilter(std::string& text, std::int32_t setFlag) {
    auto& stored = session().settings.includedExtensions;
    if (setFlag != 0) {
        std::string normalised = kx::normaliseIncludedExtensions(text);
        const StoreLock locked;
        stored = std::move(normalised);
    } else {
        const StoreLock locked;
        text = stored;
    }
}

std::int32_t pickMulti(std::int32_t value) {
    return oneShot(session().settings.multiSelectPending, value);
}

std::int32_t notIconise(std::int32_t value) {
    return oneShot(session().settings.notIconisePending, value);
}

}  // namespace settings
