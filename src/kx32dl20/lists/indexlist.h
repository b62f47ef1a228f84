// The file list in index-file mode: the keys of the host's index file, read on any thread and
// put into the list on the UI thread.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/session.h"
#include "lists/listfill.h"

namespace lists {

// The listable keys among the first 32,767 of one index file, as delivered.
struct IndexKeys {
    bool read = false;  // the file was read whole: the keys it announced, up to the limit
    std::vector<std::string> delivered;
};
// Reads the keys, leaving out those kx::keyIsListable refuses; touches no picker state, so it
// may run on any thread.
IndexKeys readIndexKeys(const std::wstring& path);

}  // namespace lists

// The index file the host set, a relative name resolved in the picker's folder (the setting
// then holds the path found).
std::wstring indexFileOfPicker(PickerSession& s);
// True when this picker's list does not hold indexFile's keys already (a new picker's list
// starts empty whatever an earlier picker recorded; a host that changed the last-listed
// setting asks for a fresh read). Records indexFile as the last-listed index file in every case.
bool indexFileToRead(PickerSession& s, const std::wstring& indexFile);
// Puts the keys read into the list (its redraw paused by pause) and the names; nothing of the
// new list is selected.
void fillFromIndexKeys(PickerSession& s, const std::wstring& indexFile, lists::IndexKeys keys,
                       std::optional<lists::RedrawPause>& pause);
