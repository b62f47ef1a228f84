/*
 * Each function here binds one field of the session's settings store to one of two exchange
 * patterns, so set and read share a single entry point. The store survives resetPickerSession,
 * which lets a value set before one picker serve later ones. The extension lists are normalised on
 * the way in, so a read may return different text from what was set.
 */
#include "api/settings.h"

#include "core/session.h"
#include "extlists.h"

namespace settings {
namespace {

void exchange(std::string& stored, std::string& text, std::int32_t setFlag) {
    if (setFlag != 0) {
        stored = text;
    } else {
        text = stored;
    }
}

// With nothing pending, value 5 is stored and 0 returned; a following call with 7 clears it,
// returns -1 and drops the 7.
std::int32_t oneShot(std::int32_t& pending, std::int32_t value) {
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
        stored = kx::normaliseExcludedExtensions(text);
    } else {
        text = stored;
    }
}

void useFilter(std::string& text, std::int32_t setFlag) {
    auto& stored = session().settings.includedExtensions;
    if (setFlag != 0) {
        stored = kx::normaliseIncludedExtensions(text);
    } else {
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
