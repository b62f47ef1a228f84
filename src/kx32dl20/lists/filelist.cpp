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
#include "core/codepage.h"
#include "core/codepagenames.h"
#include "namelist.h"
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

// Compares in two parts, so no joined path is built for each entry. The length test comes first:
// it makes the substr safe and rules out a mere beginning. With a folder of 5 units and a name of
// 5, only a prefix of exactly 10 units can match. The comparison is exact, so a difference in case
// is a mismatch.
bool isResultPrefix(const PickerSession& s, const std::wstring& folder, std::wstring_view name) {
    const std::wstring& prefix = s.resultPrefix;
    return prefix.size() == folder.size() + name.size() &&
           prefix.compare(0, folder.size(), folder) == 0 &&
           std::wstring_view(prefix).substr(folder.size()) == name;
}

// A name of a list, zero-terminated for the list's messages.
class ListText {
public:
    explicit ListText(std::wstring_view name) {
        // A longer name is cut at 2 * MAX_PATH = 520 units; the array has one unit more, so the
        // terminator always fits.
        const size_t n = std::min(name.size(), static_cast<size_t>(kLongest));
        std::copy_n(name.data(), n, text_);
        text_[n] = L'\0';
    }
    const wchar_t* get() const { return text_; }

private:
    static constexpr int kLongest = 2 * MAX_PATH;
    wchar_t text_[kLongest + 1];
};

// Sets the list's extent, ending the fill's pause when one runs.
void setExtentUndrawn(HWND list, int extent, std::optional<RedrawPause>& pause) {
    if (pause) {
        pause->endWithExtent(extent);
        // Emptying the optional marks the pause as over, so a later call takes the message path
        // below.
        pause.reset();
        return;
    }
    SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
}

}  // namespace

FileListSettings fileListSettings() {
    const PickerSession& s = session();
    FileListSettings settings;
    settings.upcase = codePageNames().upcase;
    settings::pickFilter(settings.excluded, 0);
    settings::useFilter(settings.included, 0);
    settings.nameMode2 = s.nameMode == 2;
    settings.wideHost = s.wideHost;
    settings.font = s.defaultFont;
    // Splits the mask that prepareFileList composes, so that call must come first or the folder
    // and pattern are those of the previous listing.
    TQSPLITN(s.fileMask, settings.folder, settings.mask);
    // Left default for a wide host; collectFiles then passes no case map to the extension test and
    // shows names unchanged.
    if (!s.wideHost) settings.cases = activeWideCaseMap();
    return settings;
}

namespace {

// A view over the same units, not a copy: it is valid only as long as the text behind it. The cast
// relies on wchar_t being 16 bits, as it is on Windows.
std::u16string_view units(std::wstring_view text) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

// Name mode 2 sorts names and their extensions together, by name; names that read alike (a.bmp
// and a.jpg both list as "a") in the order of their extensions, so each listing of a folder
// gives them the same places.
void sortListing(FileListing& listing, const FileListSettings& settings) {
    // The extension keys are built only in name mode 2; otherwise the ordering gets a null pointer
    // and goes by names alone.
    const bool withExtensions = settings.nameMode2;
    const auto orderBy = [&](auto keysOf) {
        const auto extensionKeys =
            withExtensions ? std::optional(keysOf(listing.extensions)) : std::nullopt;
        return kx::keyedOrder(keysOf(listing.names), extensionKeys ? &*extensionKeys : nullptr);
    };
    const kx::UpcaseTable& upcase = *settings.upcase;
    // The code-page host's order is its bytes' order, as it always was.
    const std::vector<std::uint32_t> sorted =
        settings.wideHost
            ? orderBy([&](const kx::NameList& names) { return kx::wideNameKeys(names, upcase); })
            : orderBy([](const kx::NameList& names) { return codePageKeys(names, true); });
    // Names, extensions and aliases are tied together by element number, so all three must take
    // the same permutation. Leaving one out would pair a name with another file's extension or
    // short name.
    if (withExtensions) listing.extensions = listing.extensions.permuted(sorted);
    listing.names = listing.names.permuted(sorted);
    kx::permuteAliases(listing.aliases, sorted);
}

}  // namespace

FileListing collectFiles(const FolderScan& scan, const FileListSettings& settings) {
    FileListing listing;
    listing.folder = settings.folder;
    listing.names.reserve(scan.entries.size(), 0);
    const kx::FileMask mask(units(settings.mask), *settings.upcase);
    std::wstring shown;
    for (const FoundEntry entry : scan.entries) {
        const std::wstring_view name = entry.name();
        // Drops "." and "..", and with them every other name that begins with a period.
        if (name.empty() || name.front() == L'.') continue;
        if (!kx::fileAttributesAccepted(entry.attributes)) continue;
        if (!mask.matches(units(name), units(entry.shortName()))) continue;
        if (!kx::fileExtensionAccepted(name, settings.excluded, settings.included,
                                       settings.wideHost ? nullptr : &settings.cases,
                                       *settings.upcase))
            continue;
        // Taken before the push, so it is the element the name is about to get. Aliases refer to
        // it until sortListing renumbers them.
        const std::uint32_t element = static_cast<std::uint32_t>(listing.names.size());
        const bool alias = entry.given == Given::shortName;
        if (settings.nameMode2) {
            const size_t dot = name.rfind(L'.');
            // The last period decides: "a.tar.gz" is listed as "a.tar" and keeps ".gz". Without a
            // period the cut is at the end, and the empty extension pushed below keeps both lists
            // the same length.
            const size_t cut = dot != std::wstring_view::npos && dot > 0 ? dot : name.size();
            listing.names.push_back(name.substr(0, cut));
            listing.extensions.push_back(name.substr(cut));
            // The short name is stored whole, with its extension, although the shown name has lost
            // its own.
            if (alias) listing.aliases.emplace_back(element, entry.shortName());
        } else {
            if (settings.wideHost) {
                listing.names.push_back(name);
            } else {
                // One buffer serves the whole loop, so its storage is reused from entry to entry.
                shown.assign(name);
                kx::lowerCaseInPlace(shown, settings.cases);
                listing.names.push_back(shown);
            }
            if (alias) {
                std::wstring given(entry.shortName());
                kx::lowerCaseInPlace(given, settings.cases);
                listing.aliases.emplace_back(element, std::move(given));
            }
        }
    }
    sortListing(listing, settings);
    listing.names.shrink();
    // Measured here, on the worker: a big folder's names cost the UI thread milliseconds.
    listing.extent = namesExtent(listing.names, settings.font);
    listing.font = settings.font;
    return listing;
}

FileListSource prepareFileList() {
    PickerSession& s = session();
    KXCURSORWAIT();
    s.fileMask = kx::composeFileMask(s.searchMask, s.filterMask);
    std::wstring choice = s.filterMask;
    // The call gets a copy, so whatever it does to the text, filterMask stays as it was.
    settings::filterChoice(choice, 1);

    FileListSource source;
    source.indexFile = indexFileOfPicker(s);
    // No index file: the source goes back with folder still true.
    if (source.indexFile.empty()) return source;
    source.folder = false;
    source.readIndex = indexFileToRead(s, source.indexFile);
    // When the index need not be read again, only the extent is set here; otherwise
    // fillFileListFromIndex sets it after the keys are in.
    if (!source.readIndex) {
        std::optional<RedrawPause> pause;
        setExtentUndrawn(s.fileList, kDefaultExtent, pause);
    }
    return source;
}

void fillFileListFromIndex(const std::wstring& indexFile, IndexKeys keys) {
    PickerSession& s = session();
    // Starts empty and is handed to the fill by reference; if a pause is running afterwards,
    // setting the extent ends it.
    std::optional<RedrawPause> pause;
    fillFromIndexKeys(s, indexFile, std::move(keys), pause);
    setExtentUndrawn(s.fileList, kDefaultExtent, pause);
}

void FileListFill::begin() {
    PickerSession& s = session();
    begun_ = true;
    // The pause starts before the list is emptied, so the empty list is not painted. It is a
    // member because the fill can span several slices.
    pause_.emplace(s.fileList);
    RESETLISTBOX(s.fileList);
    // While this is set, givenFileName ignores the aliases, so it must be cleared before slice
    // looks up the first given name.
    s.listedIndexFile.clear();
    // Nothing passed: fileNames keeps what it held, nothing is selected.
    nothingListed_ = listing_.names.size() <= 1;
    if (nothingListed_) return;

    // From here the names belong to the session; of the listing, only its folder, extent and font
    // are still used.
    s.fileNames = std::move(listing_.names);
    s.fileExtensions = std::move(listing_.extensions);
    s.fileAliases = std::move(listing_.aliases);
    const size_t count = s.fileNames.size() - 1;
    // Each name needs its units plus a terminator: 3 names of 10 units together take (10 + 3) * 2
    // = 26 bytes.
    const size_t bytes = (s.fileNames.units() + count) * sizeof(wchar_t);
    SendMessageW(s.fileList, LB_INITSTORAGE, static_cast<WPARAM>(count),
                 static_cast<LPARAM>(bytes));
    // A listing asked for before the frame took its DPI was measured in the other DPI's font.
    extent_ = listing_.font == s.defaultFont ? listing_.extent
                                             : namesExtent(s.fileNames, s.defaultFont);
}

void FileListFill::end() {
    PickerSession& s = session();
    // next_ above 1 means this fill added something. The size alone would not tell, since after an
    // empty listing fileNames still holds the earlier names.
    if (s.fileNames.size() > 1 && next_ > 1) {
        // Elements count from 1 and list rows from 0, so element 5 is row 4. A match_ of 0 means
        // no entry matched, and the first row is taken.
        size_t select = match_ > 0 ? match_ - 1 : 0;
        if (kept_) {
            // The first entry showing the kept name wins, which matters in name mode 2 where
            // several can read alike. If none does, the row chosen above stands.
            for (size_t element = 1; element < s.fileNames.size(); ++element) {
                if (s.fileNames[element] != *kept_) continue;
                select = element - 1;
                break;
            }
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
    const TQListAdder adder(s.fileList);
    const std::wstring& folder = listing_.folder;
    // next_ and match_ are members, so a later slice resumes at the first entry not yet added and
    // remembers a match found earlier.
    while (next_ <= count) {
        const std::wstring_view name = s.fileNames[next_];
        // Compared with the name the host is given, not the one shown, since the two differ for an
        // aliased entry.
        if (s.hasResultPrefix && isResultPrefix(s, folder, givenFileName(s, next_))) match_ = next_;
        adder.add(ListText(name).get());
        ++next_;
        if (next_ % kEntriesBetweenClockReads == 0 && clock.spent()) return next_ <= count;
    }
    end();
    return false;
}

std::optional<std::wstring> selectedFileName() {
    const PickerSession& s = session();
    const int selected = GETCURSELLISTBOX(s.fileList);
    if (selected < 0) return std::nullopt;
    // Row 0 is element 1. The bounds test below also covers a notice, whose row has no name behind
    // it.
    const auto element = static_cast<size_t>(selected) + 1;
    if (element >= s.fileNames.size()) return std::nullopt;
    return std::wstring(s.fileNames[element]);
}

std::wstring_view givenFileName(const PickerSession& s, std::size_t element) {
    // Aliases belong to folder listings; an index key is given exactly as listed, and an element
    // out of range gives an empty name.
    if (!s.listedIndexFile.empty())
        return element < s.fileNames.size() ? s.fileNames[element] : L"";
    return kx::nameOrAlias(s.fileNames, s.fileAliases, element);
}

bool givenUnderAlias(const PickerSession& s, std::size_t element) {
    // Compares where the texts are stored, not what they say: an element without an alias gets
    // back the very view held in fileNames.
    return element < s.fileNames.size() && !s.fileAliases.empty() &&
           givenFileName(s, element).data() != s.fileNames[element].data();
}

void showFileListNotice(const std::wstring& notice) {
    PickerSession& s = session();
    {
        const RedrawPause pause(s.fileList);
        RESETLISTBOX(s.fileList);
        TQADDSTRINGLISTBOX(s.fileList, notice);
        SendMessageW(s.fileList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        // With the names gone, selectedFileName finds nothing even if the user selects the
        // notice's row.
        s.fileNames.clear();
        s.fileExtensions.clear();
        s.fileAliases.clear();
    }
}

}  // namespace lists
