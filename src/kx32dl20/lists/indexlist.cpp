// The file list in index-file mode: up to 32,767 keys of the host's index file, as the general
// library delivers them.
#include "lists/indexlist.h"

#include <algorithm>
#include <cstdint>

#include "api/settings.h"
#include "filerules.h"
#include "lists/selection.h"
#include "platform/outside.h"

namespace {

constexpr int kKeyLimit = 32767;
constexpr int kIndexOpenMode = 12;

}  // namespace

namespace lists {

// False in read when the file cannot be read: missing, refused by the open, or a walk that
// stops before the keys the index announced (a damaged file).
IndexKeys readIndexKeys(const std::string& path) {
    IndexKeys keys;
    if (!TQEXIST(path)) return keys;
    KXBTHANDLE handle = 0;
    int status = 0;
    if (KXBTOPEN(path, kIndexOpenMode, handle, status) != 0) return keys;
    const int keyCount = KXBTKEYNBR(handle);
    if (keyCount <= 0) {
        KXBTCLOSE(handle);
        keys.read = keyCount == 0;
        return keys;
    }
    const int limit = std::min(keyCount, kKeyLimit);
    keys.delivered.reserve(static_cast<size_t>(limit));
    keys.names.reserve(static_cast<size_t>(limit));
    std::string key;
    std::int32_t record = 0;
    int result = KXBTFIRST(handle, key, record, status);
    while (result == 0 && status == 0 && static_cast<int>(keys.names.size()) < limit) {
        keys.names.push_back(kx::trimKey(key));
        keys.delivered.push_back(key);
        result = KXBTNEXT(handle, key, record, status);
    }
    KXBTCLOSE(handle);
    keys.read = static_cast<int>(keys.names.size()) == limit;
    return keys;
}

}  // namespace lists

bool indexFileToRead(PickerSession& s, const std::string& indexFile) {
    std::string lastIndexFile;
    settings::pickLastFile(lastIndexFile, 0);
    const bool read = lastIndexFile != indexFile || s.listedIndexFile != indexFile;
    std::string stored = indexFile;
    settings::pickLastFile(stored, 1);
    return read;
}

void fillFromIndexKeys(PickerSession& s, const std::string& indexFile, lists::IndexKeys keys,
                       std::optional<lists::RedrawPause>& pause) {
    pause.emplace(s.fileList);
    RESETLISTBOX(s.fileList);
    s.listedIndexFile.clear();
    // Part of a damaged file is no listing of it.
    if (!keys.read) keys.names.clear();
    if (!keys.names.empty()) {
        // Keys are fixed-width: one allocation for all entries instead of one per entry.
        const size_t width = keys.delivered.front().size() + 1;
        SendMessageA(s.fileList, LB_INITSTORAGE, static_cast<WPARAM>(keys.names.size()),
                     static_cast<LPARAM>(keys.names.size() * width));
        for (const std::string& key : keys.delivered) TQADDSTRINGLISTBOX(s.fileList, key);
    }
    if (keys.read) s.listedIndexFile = indexFile;
    s.fileNames.assign(1, std::string());
    s.fileNames.insert(s.fileNames.end(), std::make_move_iterator(keys.names.begin()),
                       std::make_move_iterator(keys.names.end()));
    if (s.fileNames.size() > 1) SetFocus(s.fileList);
    // Nothing of the new list is selected: whatever the path named before is not chosen.
    clearSelectionPath();
}
