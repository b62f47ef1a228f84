#include "core/casetable.h"

#include <windows.h>

#include "core/session.h"

namespace {

// The single byte of the code page that stands for ch and reads back as ch, or -1. Without
// WC_NO_BEST_FIT_CHARS a letter the page lacks would come back as a look-alike (a Greek
// capital as a Latin one), which is another letter, not a case form.
int singleByteOf(WCHAR ch) {
    char bytes[4] = {};
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &ch, 1, bytes, sizeof bytes,
                                      nullptr, &usedDefault);
    if (n != 1 || usedDefault) return -1;
    WCHAR back = 0;
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, bytes, 1, &back, 1) != 1 || back != ch)
        return -1;
    return static_cast<unsigned char>(bytes[0]);
}

kx::CaseMap buildCaseMap() {
    kx::CodePageCases cases;
    for (int b = 0; b < 256; ++b) {
        cases.lowerOf[b] = cases.upperOf[b] = -1;
        cases.lead[b] = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(b)) != FALSE;
        if (cases.lead[b]) continue;
        const char byte = static_cast<char>(b);
        WCHAR ch = 0;
        if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &byte, 1, &ch, 1) != 1) continue;
        WCHAR lower = ch;
        WCHAR upper = ch;
        CharLowerBuffW(&lower, 1);
        CharUpperBuffW(&upper, 1);
        cases.lowerOf[b] = singleByteOf(lower);
        cases.upperOf[b] = singleByteOf(upper);
    }
    return kx::makeCaseMap(cases);
}

wchar_t wideOfByte(unsigned char byte) {
    const char b = static_cast<char>(byte);
    WCHAR ch = 0;
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &b, 1, &ch, 1) == 1 ? ch : 0;
}

}  // namespace

kx::CaseMap codePageCaseMap() { return buildCaseMap(); }

kx::WideCaseMap codePageWideCaseMap() { return kx::makeWideCaseMap(buildCaseMap(), &wideOfByte); }

const kx::WideCaseMap& activeWideCaseMap() {
    PickerSession& s = session();
    activeCaseMap();
    return s.wideCaseMap;
}

const kx::CaseMap& activeCaseMap() {
    PickerSession& s = session();
    if (!s.caseMapBuilt) {
        s.caseMap = buildCaseMap();
        s.wideCaseMap = kx::makeWideCaseMap(s.caseMap, &wideOfByte);
        s.caseMapBuilt = true;
    }
    return s.caseMap;
}
