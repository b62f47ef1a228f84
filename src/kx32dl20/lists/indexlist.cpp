// The file list in index-file mode: up to 32,767 keys of the host's index file, as the general
// library delivers them.
#include "lists/indexlist.h"

#include <algorithm>
#include <cstdint>

#include "api/settings.h"
#include "filerules.h"
#include "keypaths.h"
#include "lists/selection.h"
#include "platform/outside.h"

namespace {

constexpr int kKeyLimit = 32767;
constexpr int kIndexOpenMode = 12;

// Reads up to kKeyLimit keys of the index file; those that kx::keyIsListable admits go into the
// list (as delivered) and fileNames (trimmed), counted in taken. False when the file cannot be
// read: missing, refused by the open, or a walk that stops before the keys the index announced (a
// damaged file); the list may then hold the keys read before the stop.
bool readIndexKeys(PickerSession& s, const std::string& path, int& taken) {
    taken = 0;
    if (!TQEXIST(path)) return false;
    KXBTHANDLE handle = 0;
    int status = 0;
    if (KXBTOPEN(path, kIndexOpenMode, handle, status) != 0) return false;
    const int keyCount = KXBTKEYNBR(handle);
    if (keyCount <= 0) {
        KXBTCLOSE(handle);
        return keyCount == 0;
    }
    const int limit = std::min(keyCount, kKeyLimit);
    s.fileNames.assign(static_cast<size_t>(limit) + 1, std::string());

    std::string key;
    std::int32_t record = 0;
    int result = KXBTFIRST(handle, key, record, status);
    if (result == 0 && status == 0) {
        // Keys are fixed-width: one allocation for all entries instead of one per entry.
        SendMessageA(s.fileList, LB_INITSTORAGE, static_cast<WPARAM>(limit),
                     static_cast<LPARAM>(limit) * static_cast<LPARAM>(key.size() + 1));
    }
    int read = 0;
    while (result == 0 && status == 0 && read < limit) {
        ++read;
        // A key that would name a path outside the folder, a device, or text the list cannot
        // show as it is returned, is not listed.
        if (kx::keyIsListable(key)) {
            ++taken;
            s.fileNames[static_cast<size_t>(taken)] = kx::trimKey(key);
            TQADDSTRINGLISTBOX(s.fileList, key);
        }
        result = KXBTNEXT(handle, key, record, status);
    }
    KXBTCLOSE(handle);
    s.fileNames.resize(static_cast<size_t>(taken) + 1);
    return read == limit;
}

}  // namespace

void fillFromIndexFile(PickerSession& s, const std::string& hostIndexFile,
                       std::optional<lists::RedrawPause>& pause) {
    // A relative name the host set is looked up in the picker's folder, as a relative "@" name
    // is, and the setting then holds the path found.
    const std::string indexFile = kx::indexFileIn(kx::maskFolder(s.searchMask), hostIndexFile);
    if (indexFile != hostIndexFile) {
        std::string resolved = indexFile;
        settings::pickInFile(resolved, 1);
    }
    std::string lastIndexFile;
    settings::pickLastFile(lastIndexFile, 0);
    // Not read again only while this picker's list holds the keys: a new picker's list starts
    // empty whatever an earlier picker recorded, and a host that changed the last-listed
    // setting asks for a fresh read.
    if (lastIndexFile != indexFile || s.listedIndexFile != indexFile) {
        pause.emplace(s.fileList);
        RESETLISTBOX(s.fileList);
        s.listedIndexFile.clear();
        int taken = 0;
        if (readIndexKeys(s, indexFile, taken)) {
            s.listedIndexFile = indexFile;
        } else {
            // Part of a damaged file is no listing of it.
            if (taken > 0) RESETLISTBOX(s.fileList);
            taken = 0;
        }
        if (taken == 0) s.fileNames.assign(1, std::string());
        if (taken > 0) SetFocus(s.fileList);
        // Nothing of the new list is selected: whatever the path named before is not chosen.
        clearSelectionPath();
    }
    std::string stored = indexFile;
    settings::pickLastFile(stored, 1);
}
