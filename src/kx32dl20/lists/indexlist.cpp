// The file list in index-file mode: up to 32,767 keys of the host's index file, as the general
// library delivers them.
#include "lists/indexlist.h"

#include <algorithm>
#include <cstdint>

#include "api/settings.h"
#include "core/casetable.h"
#include "core/codepage.h"
#include "filerules.h"
#include "keypaths.h"
#include "lists/selection.h"
#include "platform/outside.h"

namespace {

constexpr int kKeyLimit = 32767;
constexpr int kIndexOpenMode = 12;

}  // namespace

namespace lists {

// False in read when the file cannot be read: missing, refused by the open, or a walk that
// stops before the keys the index announced (a damaged file).
IndexKeys readIndexKeys(const std::wstring& path) {
    IndexKeys keys;
    // The index reader opens files by the code page's bytes.
    if (!TQEXIST(path) || !codePageCarries(path)) return keys;
    KXBTHANDLE handle = 0;
    int status = 0;
    if (KXBTOPEN(toCodePage(path), kIndexOpenMode, handle, status) != 0) return keys;
    const int keyCount = KXBTKEYNBR(handle);
    if (keyCount <= 0) {
        KXBTCLOSE(handle);
        keys.read = keyCount == 0;
        return keys;
    }
    const int limit = std::min(keyCount, kKeyLimit);
    keys.delivered.reserve(static_cast<size_t>(limit));
    const kx::CaseMap cases = codePageCaseMap();
    std::string key;
    std::int32_t record = 0;
    int walked = 0;
    int result = KXBTFIRST(handle, key, record, status);
    while (result == 0 && status == 0 && walked < limit) {
        ++walked;
        // A key that would name a path outside the folder, a device, or text the list cannot
        // show as it is returned, is not listed.
        if (kx::keyIsListable(key, cases.lead)) keys.delivered.push_back(key);
        result = KXBTNEXT(handle, key, record, status);
    }
    KXBTCLOSE(handle);
    keys.read = walked == limit;
    return keys;
}

}  // namespace lists

std::wstring indexFileOfPicker(PickerSession& s) {
    std::wstring hostIndexFile;
    settings::pickInFile(hostIndexFile, 0);
    // A relative name the host set is looked up in the picker's folder, as a relative "@" name
    // is, and the setting then holds the path found.
    const std::wstring indexFile = kx::indexFileIn(kx::maskFolder(s.searchMask), hostIndexFile);
    if (indexFile != hostIndexFile) {
        std::wstring resolved = indexFile;
        settings::pickInFile(resolved, 1);
    }
    return indexFile;
}

bool indexFileToRead(PickerSession& s, const std::wstring& indexFile) {
    std::wstring lastIndexFile;
    settings::pickLastFile(lastIndexFile, 0);
    const bool read = lastIndexFile != indexFile || s.listedIndexFile != indexFile;
    std::wstring stored = indexFile;
    settings::pickLastFile(stored, 1);
    return read;
}

void fillFromIndexKeys(PickerSession& s, const std::wstring& indexFile, lists::IndexKeys keys,
                       std::optional<lists::RedrawPause>& pause) {
    pause.emplace(s.fileList);
    RESETLISTBOX(s.fileList);
    s.listedIndexFile.clear();
    // Part of a damaged file is no listing of it.
    if (!keys.read) keys.delivered.clear();
    s.fileNames.clear();
    s.fileAliases.clear();
    if (!keys.delivered.empty()) {
        // Keys are fixed-width: one allocation for all entries instead of one per entry.
        const size_t width = keys.delivered.front().size() + 1;
        SendMessageW(s.fileList, LB_INITSTORAGE, static_cast<WPARAM>(keys.delivered.size()),
                     static_cast<LPARAM>(keys.delivered.size() * width * sizeof(wchar_t)));
        s.fileNames.reserve(keys.delivered.size(), keys.delivered.size() * width);
        // Each key goes to the list as delivered and, trimmed, into fileNames; keys are bytes
        // of the code page.
        for (std::string& key : keys.delivered) {
            TQADDSTRINGLISTBOX(s.fileList, fromCodePage(key));
            s.fileNames.push_back(fromCodePage(kx::trimKey(key)));
            std::string().swap(key);
        }
        keys.delivered.clear();
        keys.delivered.shrink_to_fit();
    }
    if (keys.read) s.listedIndexFile = indexFile;
    if (s.fileNames.size() > 1) SetFocus(s.fileList);
    // Nothing of the new list is selected: whatever the path named before is not chosen.
    clearSelectionPath();
}
