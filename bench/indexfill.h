// The library's file list filled in index-file mode, timed, on a list window of the picker's
// style: shared by the benchmarks that compare index files.
#pragma once
#include <windows.h>

#include <string>

#include "api/settings.h"
#include "benchkit.h"
#include "core/session.h"
#include "lists/bothlists.h"
#include "lists/filelist.h"
#include "platform/outside.h"
#include "../tests/win/harness/widetext.h"

namespace benchkit {

inline double libraryIndexFill(const ListWindow& w, const std::string& path) {
    w.clear();
    resetPickerSession(nullptr);
    std::string text = path;
    settings::pickInFile(text, 1);
    std::string none;
    settings::pickLastFile(none, 1);  // so the index file really is read
    PickerSession& s = session();
    s.frameWindow = w.frame;
    s.fileList = w.list;
    s.defaultFont = TQDEFAULTFONT();
    s.searchMask = kxtest::wide(scratchFolder() + "*.*");
    s.filterMask = kxtest::wide("*.KXI");
    const auto start = Clock::now();
    fillFileList();
    UpdateWindow(w.list);
    const double ms = msSince(start);
    s.fileList = nullptr;
    s.frameWindow = nullptr;
    return ms;
}

}  // namespace benchkit
