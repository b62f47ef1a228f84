// The folder-and-drive list: the drives, then the parent entry and the sub-folders of the
// current folder, each entry drawn over one shared white background bitmap.
#include "lists/folderlist.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "casemap.h"
#include "core/casetable.h"
#include "core/codepage.h"
#include "core/session.h"
#include "filerules.h"
#include "core/dpi.h"
#include "handles.h"
#include "keypaths.h"
#include "lists/foldersearch.h"
#include "lists/listfill.h"
#include "platform/outside.h"

namespace {

constexpr int kLeastExtent = 139;
constexpr int kIconMargin = 40;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The white strip every entry is drawn on: as wide as the scrollable width plus a scroll bar,
// so one copy covers an entry wherever the list is scrolled.
void buildItemBackground(PickerSession& s, int extent) {
    const int width = extent + metricForDpi(SM_CXVSCROLL, s.frameDpi);
    const int rowHeight = listRowHeight(s.defaultFont);  // one row, at the picker's DPI
    TQDELETEOBJECT(s.itemBackground);
    const kx::OwnedDc info(CreateICA("DISPLAY", nullptr, nullptr, nullptr));
    if (!info) return;
    const kx::OwnedDc memory(CreateCompatibleDC(info.get()));
    s.itemBackground = CreateCompatibleBitmap(info.get(), width, rowHeight);
    if (!memory || !s.itemBackground) return;
    const kx::SelectGuard bitmap(memory.get(), s.itemBackground);
    if (bitmap.selected()) TQFILLRECT(memory.get(), 0, 0, width, rowHeight, kWhite);
}

void addEntry(const PickerSession& s, const std::wstring& text) {
    const LRESULT index =
        SendMessageW(s.folderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) return;
    SendMessageW(s.folderList, LB_SETITEMDATA, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(s.itemBackground));
}

}  // namespace

namespace lists {

FolderListing listFolders(const FolderScan& scan, const kx::WideCaseMap* cases,
                          const kx::UpcaseTable& upcase) {
    FolderListing listing;
    auto it = scan.entries.begin();
    if (it != scan.entries.end() && (*it).name() == L".") ++it;
    std::wstring shown;
    for (; it != scan.entries.end(); ++it) {
        const lists::FoundEntry entry = *it;
        if (!KXINSET(entry.attributes, FILE_ATTRIBUTE_DIRECTORY) ||
            KXINSET(entry.attributes, FILE_ATTRIBUTE_HIDDEN))
            continue;
        // Shown by its own name; entered by the name it is given (a short name where the code
        // page cannot carry its own, so every path the picker returns is one the host can use).
        shown.assign(entry.name());
        if (cases) kx::lowerCaseInPlace(shown, *cases);
        if (entry.given == lists::Given::shortName) {
            std::wstring given(entry.shortName());
            if (cases) kx::lowerCaseInPlace(given, *cases);
            listing.aliases.emplace_back(static_cast<std::uint32_t>(listing.names.size()),
                                         std::move(given));
        }
        listing.names.push_back(shown);
    }
    // The code-page host's order is its bytes' order, as it always was.
    const std::vector<std::uint32_t> order =
        cases ? kx::keyedOrder(codePageKeys(listing.names, false))
              : kx::keyedOrder(kx::wideNameKeys(listing.names, upcase));
    listing.names = listing.names.permuted(order);
    kx::permuteAliases(listing.aliases, order);
    listing.drives = KXDSKLIST();
    return listing;
}

FolderListing folderListingWhileRead() {
    const PickerSession& s = session();
    FolderListing listing;
    listing.drives = s.driveLetters;
    // The parent entry goes up from the folder's own path, so it needs no search.
    const std::wstring folder = kx::maskFolder(s.searchMask);
    const std::wstring_view inner =
        std::wstring_view(folder).substr(0, folder.empty() ? 0 : folder.size() - 1);
    if (inner.find(L'\\') != std::wstring_view::npos) listing.names.push_back(L"..");
    return listing;
}

}  // namespace lists

namespace {
// Adding an entry sends two messages and measuring one draws its text: the clock is read more
// often than the file list's.
constexpr std::size_t kEntriesBetweenClockReads = 16;
}  // namespace

bool FolderListFill::slice(DWORD budget) {
    PickerSession& s = session();
    const lists::SliceClock clock(budget);
    const kx::NameList& names = listing_.names;
    if (!prepared_) {
        prepared_ = true;
        widths_ = lists::NameWidths(TQTextMeasure(s.folderList, s.defaultFont), names.size());
    }
    if (!begun_ && measured_ < names.size()) {
        const TQTextMeasure measure(s.folderList, s.defaultFont);
        while (measured_ < names.size()) {
            extent_ = std::max(extent_, widths_.width(measure, names[measured_]));
            ++measured_;
            if (measured_ % kEntriesBetweenClockReads == 0 && clock.spent()) return true;
        }
    }
    if (!begun_) begin();
    while (added_ <= found_) {
        const std::wstring_view name = s.folderNames[added_];
        if (!name.empty() && name.front() == L'.') {
            addEntry(s, kx::folderItemText(s.currentFolderName, kx::kCodeParent));
        } else {
            addEntry(s, kx::folderItemText(name, kx::kCodeFolder));
        }
        ++added_;
        if (added_ % kEntriesBetweenClockReads == 0 && clock.spent()) return added_ <= found_;
    }
    end();
    return false;
}

void FolderListFill::begin() {
    PickerSession& s = session();
    const kx::CaseMap& cases = activeCaseMap();
    begun_ = true;
    if (keep_) {
        const int selected = GETCURSELLISTBOX(s.folderList);
        if (selected >= 0) kept_ = GETTEXTLISTBOXW(s.folderList, selected);
    }
    pause_.emplace(s.folderList);
    RESETLISTBOX(s.folderList);

    if (!s.wideHost) kx::upperCaseInPlace(s.currentFolderName, activeWideCaseMap());
    const TQTextMeasure measure(s.folderList, s.defaultFont);
    const int extent = std::max({frameScaled(kLeastExtent),
                                 measure.width(s.currentFolderName) + frameScaled(kIconMargin),
                                 extent_ + frameScaled(kIconMargin)});
    SendMessageW(s.folderList, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
    buildItemBackground(s, extent);

    s.driveLetters = listing_.drives;
    s.driveCount = static_cast<std::int32_t>(s.driveLetters.size());
    for (const char letter : s.driveLetters) {
        const auto byte = static_cast<unsigned char>(letter);
        const std::wstring name(1, static_cast<wchar_t>(kx::upperByte(byte, cases)));
        addEntry(s, kx::folderItemText(name, kx::driveItemCode(byte)));
    }
    // A scan that found no folder leaves folderNames as it was; no entry refers to it.
    found_ = listing_.names.size() - 1;
    if (found_ >= 1) {
        s.folderNames = std::move(listing_.names);
        s.folderAliases = std::move(listing_.aliases);
    }
}

void FolderListFill::end() {
    PickerSession& s = session();
    int select = s.driveCount;
    if (!kept_.empty()) {
        const LRESULT found =
            SendMessageW(s.folderList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(kept_.c_str()));
        if (found >= 0) select = static_cast<int>(found);
    }
    SELECTLISTBOX(s.folderList, select);
    pause_.reset();
}

void fillFolderListFrom(const lists::FolderListing& listing) {
    FolderListFill fill(listing);
    while (fill.slice(INFINITE)) {
    }
}

void releaseItemBackground() { TQDELETEOBJECT(session().itemBackground); }

void rebuildItemBackground() {
    PickerSession& s = session();
    if (!s.folderList) return;
    const LRESULT extent = SendMessageA(s.folderList, LB_GETHORIZONTALEXTENT, 0, 0);
    buildItemBackground(s, static_cast<int>(extent));
    const LRESULT count = SendMessageA(s.folderList, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        SendMessageA(s.folderList, LB_SETITEMDATA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(s.itemBackground));
    }
}
