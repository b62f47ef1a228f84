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
#include "core/codepagenames.h"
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
constexpr std::size_t kEntriesBetweenClockReads = 64;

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
    TQSPLITN(session().fileMask, settings.folder, settings.mask);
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
    listing.folder = settings.folder;
    std::vector<std::string>& names = listing.names;
    names.reserve(scan.entries.size() + 1);
    if (settings.nameMode2) listing.extensions.assign(1, std::string());
    const kx::FileMask mask(settings.mask, settings.cases, codePageNames());
    for (const FoundEntry entry : scan.entries) {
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

    s.fileNames = std::move(listing_.names);
    s.fileExtensions = std::move(listing_.extensions);
    const size_t count = s.fileNames.size() - 1;
    size_t bytes = 0;
    for (size_t j = 1; j <= count; ++j) bytes += s.fileNames[j].size() + 1;
    SendMessageA(s.fileList, LB_INITSTORAGE, static_cast<WPARAM>(count),
                 static_cast<LPARAM>(bytes));
    widths_ = NameWidths(s.fileList, s.defaultFont, count);
}

void FileListFill::end() {
    PickerSession& s = session();
    if (s.fileNames.size() > 1 && next_ > 1) {
        size_t select = match_ > 0 ? match_ - 1 : 0;
        if (kept_) {
            const auto found = std::find(s.fileNames.begin() + 1, s.fileNames.end(), *kept_);
            if (found != s.fileNames.end())
                select = static_cast<size_t>(found - s.fileNames.begin()) - 1;
        }
        SELECTLISTBOX(s.fileList, static_cast<int>(select));
        if (!kept_) SetFocus(s.fileList);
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
    const SliceClock clock(budget);
    const TQTextMeasure measure(s.fileList, s.defaultFont);
    const std::string& folder = listing_.folder;
    while (next_ <= count) {
        const std::string& name = s.fileNames[next_];
        if (s.hasResultPrefix && isResultPrefix(s, folder, name)) match_ = next_;
        TQADDSTRINGLISTBOX(s.fileList, name);
        extent_ = std::max(extent_, widths_.width(measure, name));
        ++next_;
        if (next_ % kEntriesBetweenClockReads == 0 && clock.spent()) return next_ <= count;
    }
    end();
    return false;
}

std::optional<std::string> selectedFileName() {
    const PickerSession& s = session();
    const int selected = GETCURSELLISTBOX(s.fileList);
    if (selected < 0) return std::nullopt;
    const auto element = static_cast<size_t>(selected) + 1;
    if (element >= s.fileNames.size()) return std::nullopt;
    return s.fileNames[element];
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
