// The file list: the keys of the host's index file, or the files of the current folder that
// pass the filter mask, the attribute test and the host's extension lists.
#include "lists/filelist.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "api/settings.h"
#include "core/casetable.h"
#include "core/session.h"
#include "filemask.h"
#include "filerules.h"
#include "lists/indexlist.h"
#include "platform/outside.h"
#include "startspec.h"

namespace lists {
namespace {

constexpr int kDefaultExtent = 184;
// A clock read costs little, but not nothing: the slice's time is looked at every so many
// entries.
constexpr std::size_t kEntriesBetweenClockReads = 256;

bool isResultPrefix(const PickerSession& s, const std::string& folder, const std::string& name) {
    const std::string& prefix = s.resultPrefix;
    return prefix.size() == folder.size() + name.size() &&
           prefix.compare(0, folder.size(), folder) == 0 &&
           prefix.compare(folder.size(), std::string::npos, name) == 0;
}

// Sets the list's extent, ending the fill's pause when one runs.
void setExtentUndrawn(HWND list, int extent, std::optional<RedrawPause>& pause) {
    if (pause) {
        pause->endWithExtent(extent);
        pause.reset();
        return;
    }
    SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
}

}  // namespace

FileListSettings fileListSettings() {
    FileListSettings settings;
    settings::pickFilter(settings.excluded, 0);
    settings::useFilter(settings.included, 0);
    settings.nameMode2 = session().nameMode == 2;
    std::string folder;
    TQSPLITN(session().fileMask, folder, settings.mask);
    settings.cases = activeCaseMap();
    return settings;
}

namespace {

// Name mode 2: names and their extensions sorted together, by name; names that read alike
// (a.bmp and a.jpg both list as "a") in the order of their extensions, so each listing of a
// folder gives them the same places.
void sortWithExtensions(FileListing& listing) {
    struct Entry {
        std::string name, extension;
    };
    std::vector<Entry> entries;
    entries.reserve(listing.names.size());
    for (size_t j = 1; j < listing.names.size(); ++j)
        entries.push_back({std::move(listing.names[j]), std::move(listing.extensions[j])});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (kx::fileNameLess(a.name, b.name)) return true;
        if (kx::fileNameLess(b.name, a.name)) return false;
        return kx::fileNameLess(a.extension, b.extension);
    });
    for (size_t j = 1; j < listing.names.size(); ++j) {
        listing.names[j] = std::move(entries[j - 1].name);
        listing.extensions[j] = std::move(entries[j - 1].extension);
    }
}

}  // namespace

FileListing collectFiles(const FolderScan& scan, const FileListSettings& settings) {
    FileListing listing;
    std::vector<std::string>& names = listing.names;
    names.reserve(scan.entries.size() + 1);
    if (settings.nameMode2) listing.extensions.assign(1, std::string());
    const kx::FileMask mask(settings.mask, settings.cases);
    for (const FoundEntry& entry : scan.entries) {
        std::string_view name(entry.name);
        if (name.empty() || name.front() == '.') continue;
        if (!kx::fileAttributesAccepted(entry.attributes)) continue;
        if (!mask.matches(name, entry.shortName)) continue;
        if (!kx::fileExtensionAccepted(name, settings.excluded, settings.included, settings.cases))
            continue;
        if (settings.nameMode2) {
            const int dot = TQINSTRB(-1, name, ".");
            const size_t cut = dot > 0 ? static_cast<size_t>(dot) - 1 : name.size();
            listing.extensions.emplace_back(name.substr(cut));
            names.emplace_back(name.substr(0, cut));
        } else {
            names.push_back(kx::lowerCase(name, settings.cases));
        }
    }
    if (settings.nameMode2) {
        sortWithExtensions(listing);
    } else {
        kx::sortFileNames(names);
    }
    return listing;
}

FileListSource prepareFileList() {
    PickerSession& s = session();
    KXCURSORWAIT();
    s.fileMask = kx::composeFileMask(s.searchMask, s.filterMask);
    std::string choice = s.filterMask;
    settings::filterChoice(choice, 1);

    FileListSource source;
    source.indexFile = indexFileOfPicker(s);
    if (source.indexFile.empty()) return source;
    source.folder = false;
    source.readIndex = indexFileToRead(s, source.indexFile);
    if (!source.readIndex) {
        std::optional<RedrawPause> pause;
        setExtentUndrawn(s.fileList, kDefaultExtent, pause);
    }
    return source;
}

void fillFileListFromIndex(const std::string& indexFile, IndexKeys keys) {
    PickerSession& s = session();
    std::optional<RedrawPause> pause;
    fillFromIndexKeys(s, indexFile, std::move(keys), pause);
    setExtentUndrawn(s.fileList, kDefaultExtent, pause);
}

void FileListFill::begin() {
    PickerSession& s = session();
    begun_ = true;
    pause_.emplace(s.fileList);
    RESETLISTBOX(s.fileList);
    s.listedIndexFile.clear();
    // Nothing passed: fileNames keeps what it held, nothing is selected.
    nothingListed_ = listing_.names.size() <= 1;
    if (nothingListed_) return;

    std::string maskName;
    TQSPLITN(s.fileMask, folder_, maskName);
    s.fileNames = std::move(listing_.names);
    s.fileExtensions = std::move(listing_.extensions);
    const size_t count = s.fileNames.size() - 1;
    size_t bytes = 0;
    for (size_t j = 1; j <= count; ++j) bytes += s.fileNames[j].size() + 1;
    SendMessageA(s.fileList, LB_INITSTORAGE, static_cast<WPARAM>(count),
                 static_cast<LPARAM>(bytes));

    // A big folder measured name by name costs more than its whole listing, so with a
    // single-byte code page each name is summed from a table of the 256 byte widths: there a
    // text's extent is the sum of its characters' advances.
    constexpr size_t kTableBytes = 256;
    CPINFO info{};
    if (count > kTableBytes && GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1) {
        const TQTextMeasure measure(s.fileList, s.defaultFont);
        widths_.assign(kTableBytes, 0);
        for (size_t b = 1; b < kTableBytes; ++b) {
            const char c = static_cast<char>(b);
            widths_[b] = measure.width(std::string_view(&c, 1));
        }
    }
}

void FileListFill::end() {
    PickerSession& s = session();
    if (s.fileNames.size() > 1 && next_ > 1) {
        SELECTLISTBOX(s.fileList, match_ > 0 ? static_cast<int>(match_ - 1) : 0);
        SetFocus(s.fileList);
    }
    setExtentUndrawn(s.fileList, next_ > 1 ? extent_ : kDefaultExtent, pause_);
    pause_.reset();
}

bool FileListFill::slice(DWORD budget) {
    PickerSession& s = session();
    if (!begun_) begin();
    if (nothingListed_) {
        end();
        return false;
    }
    const size_t count = s.fileNames.size() - 1;
    const DWORD start = GetTickCount();
    const TQTextMeasure measure(s.fileList, s.defaultFont);
    while (next_ <= count) {
        const std::string& name = s.fileNames[next_];
        if (s.hasResultPrefix && isResultPrefix(s, folder_, name)) match_ = next_;
        TQADDSTRINGLISTBOX(s.fileList, name);
        int width = 0;
        if (widths_.empty()) {
            width = measure.width(name);
        } else {
            for (const char c : name) width += widths_[static_cast<unsigned char>(c)];
        }
        extent_ = std::max(extent_, width);
        ++next_;
        if (next_ % kEntriesBetweenClockReads == 0 && GetTickCount() - start >= budget)
            return next_ <= count;
    }
    end();
    return false;
}

void showFileListNotice(const char* notice) {
    PickerSession& s = session();
    {
        const RedrawPause pause(s.fileList);
        RESETLISTBOX(s.fileList);
        TQADDSTRINGLISTBOX(s.fileList, notice);
        SendMessageA(s.fileList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        s.fileNames.assign(1, std::string());
        s.fileExtensions.clear();
    }
}

}  // namespace lists
