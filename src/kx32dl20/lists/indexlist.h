// The file list in index-file mode: the keys of the host's index file.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "core/session.h"
#include "lists/listfill.h"

// Lists the keys of indexFile, unless this picker's list already holds them. Starts pause
// (the list's redraw off) when it changes the list. Records indexFile as the last-listed
// index file in every case.
void fillFromIndexFile(PickerSession& s, const std::string& indexFile,
                       std::optional<lists::RedrawPause>& pause);
