// The file list: the keys of the host's index file, or the files of the current folder that
// pass the filter mask, the attribute test and the host's extension lists.
#include "lists/filelist.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/settings.h"
#include "casemap.h"
#include "core/casetable.h"
#include "core/session.h"
#include "filemask.h"
#include "filerules.h"
#include "lists/indexlist.h"
#include "lists/listfill.h"
#include "platform/outside.h"
#include "startspec.h"

namespace {

constexpr int kDefaultExtent = 184;

// Collects the names of the entries of the folder's "*.*" scan that the filter mask matches and
// that pass into names[1..]; names[0] stays empty. In name mode 2 the names of a mask of several
// patterns keep their extensions and none is hidden: one hidden extension could not name the
// files of every pattern.
void collectFiles(PickerSession& s, const lists::FolderScan& scan, std::string_view maskName,
                  std::vector<std::string>& names) {
    std::string excluded;
    std::string included;
    settings::pickFilter(excluded, 0);
    settings::useFilter(included, 0);
    const kx::CaseMap& cases = activeCaseMap();
    const kx::FileMask mask(maskName, cases);
    const bool withoutExtension = s.nameMode == 2 && !mask.severalPatterns();
    if (s.nameMode == 2 && !withoutExtension) s.hiddenExtension.clear();

    for (const lists::FoundEntry& entry : scan.entries) {
        std::string_view name(entry.name);
        if (name.empty() || name.front() == '.') continue;
        if (!kx::fileAttributesAccepted(entry.attributes)) continue;
        if (!mask.matches(name, entry.shortName)) continue;
        if (!kx::fileExtensionAccepted(name, excluded, included, cases)) continue;
        if (withoutExtension) {
            const int dot = TQINSTRB(-1, name, ".");
            if (dot > 0) {
                s.hiddenExtension.assign(name.substr(static_cast<size_t>(dot) - 1));
                name = name.substr(0, static_cast<size_t>(dot) - 1);
            }
            names.emplace_back(name);
        } else if (s.nameMode == 2) {
            names.emplace_back(name);
        } else {
            names.push_back(kx::lowerCase(name, cases));
        }
    }
}

// Widths of the listed names in the list's font. A big folder measured name by name costs more
// than its whole listing, so with a single-byte code page each name is summed from a table of
// the 256 byte widths: there a text's extent is the sum of its characters' advances.
class NameWidths {
public:
    NameWidths(const TQTextMeasure& measure, size_t count) : measure_(measure) {
        CPINFO info{};
        byTable_ = count > kTableBytes && GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1;
        if (!byTable_) return;
        for (size_t b = 1; b < kTableBytes; ++b) {
            const char c = static_cast<char>(b);
            table_[b] = measure_.width(std::string_view(&c, 1));
        }
    }
    int width(const std::string& name) const {
        if (!byTable_) return measure_.width(name);
        int sum = 0;
        for (const char c : name) sum += table_[static_cast<unsigned char>(c)];
        return sum;
    }

private:
    static constexpr size_t kTableBytes = 256;
    const TQTextMeasure& measure_;
    bool byTable_ = false;
    int table_[kTableBytes] = {};
};

bool isResultPrefix(const PickerSession& s, const std::string& folder, const std::string& name) {
    const std::string& prefix = s.resultPrefix;
    return prefix.size() == folder.size() + name.size() &&
           prefix.compare(0, folder.size(), folder) == 0 &&
           prefix.compare(folder.size(), std::string::npos, name) == 0;
}

// Returns the horizontal extent: the widest listed name, or the default when none passed. The
// folder is searched for "*.*" and the mask matched in memory, so the search the folder list
// just made of the same folder serves whatever the mask.
int fillFromFolder(PickerSession& s, const lists::FolderScan* done) {
    RESETLISTBOX(s.fileList);
    std::string folder;
    std::string maskName;
    TQSPLITN(s.fileMask, folder, maskName);

    std::vector<std::string> names(1);
    names.reserve(std::max<size_t>(s.fileNames.size(), 64));
    const std::string allFiles = folder + "*.*";
    if (done && done->pattern == allFiles) {
        collectFiles(s, *done, maskName, names);
    } else {
        collectFiles(s, lists::scanFolder(allFiles), maskName, names);
    }
    // Nothing passed: fileNames keeps what it held, nothing is selected.
    if (names.size() == 1) return kDefaultExtent;

    kx::sortFileNames(names);
    s.fileNames = std::move(names);
    const size_t count = s.fileNames.size() - 1;

    size_t bytes = 0;
    for (size_t j = 1; j <= count; ++j) bytes += s.fileNames[j].size() + 1;
    SendMessageA(s.fileList, LB_INITSTORAGE, static_cast<WPARAM>(count),
                 static_cast<LPARAM>(bytes));

    int extent = 0;
    size_t match = 0;
    const TQTextMeasure measure(s.fileList, s.defaultFont);
    const NameWidths widths(measure, count);
    for (size_t j = 1; j <= count; ++j) {
        const std::string& name = s.fileNames[j];
        if (s.hasResultPrefix && isResultPrefix(s, folder, name)) match = j;
        TQADDSTRINGLISTBOX(s.fileList, name);
        extent = std::max(extent, widths.width(name));
    }
    SELECTLISTBOX(s.fileList, match > 0 ? static_cast<int>(match - 1) : 0);
    SetFocus(s.fileList);
    return extent;
}

// A shown list redraws its horizontal scroll bar as soon as the extent changes, even with its
// redraw paused (milliseconds under a visual style), and the end of the pause redraws both
// scroll bars in their final state again. So the extent is set while the list counts as hidden,
// which leaves its frame to be painted later; the end of the pause has drawn the frame by then,
// so that later frame paint is dropped and only the items are painted again.
void setExtentUndrawn(HWND list, int extent, std::optional<lists::RedrawPause>& pause) {
    const bool shown = pause.has_value() && IsWindowVisible(list);
    if (shown) DefWindowProcA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
    if (!shown) return;
    DefWindowProcA(list, WM_SETREDRAW, TRUE, 0);
    pause.reset();
    RedrawWindow(list, nullptr, nullptr, RDW_VALIDATE | RDW_FRAME);
    InvalidateRect(list, nullptr, TRUE);
}

}  // namespace

void fillFileList(HWND& frame) { fillFileListFrom(frame, nullptr); }

void fillFileListFrom(HWND& /*frame*/, const lists::FolderScan* scan) {
    PickerSession& s = session();
    KXCURSORWAIT();
    s.fileMask = kx::composeFileMask(s.searchMask, s.filterMask);
    std::string choice = s.filterMask;
    settings::filterChoice(choice, 1);

    std::string indexFile;
    settings::pickInFile(indexFile, 0);
    int extent = kDefaultExtent;
    std::optional<lists::RedrawPause> pause;
    if (!indexFile.empty()) {
        fillFromIndexFile(s, indexFile, pause);
    } else {
        pause.emplace(s.fileList);
        s.listedIndexFile.clear();
        extent = fillFromFolder(s, scan);
    }
    setExtentUndrawn(s.fileList, extent, pause);
}
