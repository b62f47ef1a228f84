#include "lists/bothlists.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/session.h"
#include "lists/filelist.h"
#include "lists/folderlist.h"
#include "lists/foldersearch.h"
#include "lists/indexlist.h"
#include "lists/listfill.h"
#include "lists/selection.h"
#include "platform/outside.h"
#include "worker/worker.h"

namespace {

// How long the UI thread waits for a search, counted from when it was asked for, before it shows
// the lists being read. Within it the lists show filled, as a search on a local disk does;
// messages other threads send are answered meanwhile. The start's search is asked for before the
// frame's controls are built, and the first show waits a little longer: a folder of some ten
// thousand files still opens filled, while a message posted to the host's windows meanwhile
// waits no more than about 100 ms.
constexpr DWORD kShowBudget = 50;
constexpr DWORD kFirstShowBudget = 60;
// After this long without an answer the list says that the folder does not answer (or which
// folder's read holds it), and says it again as that changes.
constexpr UINT kNoAnswerAfter = 3000;
constexpr UINT kNoAnswerAgain = 1000;
constexpr const wchar_t* kReadingNotice = L"(reading the folder...)";
constexpr const wchar_t* kNoAnswerNotice = L"(the folder does not answer)";

struct ListRequest {
    bool folders = false;  // the folder list is listed too
    bool files = false;
    bool refresh = false;        // the same folder again: the selections stay where they are
    std::wstring indexFile;      // the file list's keys come from here when set
    std::wstring folderPattern;  // the folder list's search
    lists::FileListSettings settings;
    // A filter change: the folder's last search, listed at once and then confirmed by a new
    // search, which lists again only when the folder differs.
    std::shared_ptr<const lists::FolderScan> known;
};

// One listing: searched and sorted on the worker, put into the lists on the UI thread.
class ListJob : public worker::Job {
public:
    explicit ListJob(ListRequest request) : request_(std::move(request)) {
        if (!request_.indexFile.empty()) {
            reads(request_.indexFile);
        } else {
            reads(request_.folders ? lists::patternFolder(request_.folderPattern)
                                   : request_.settings.folder);
        }
    }

    void run() noexcept override {
        try {
            const auto stop = [this] { return superseded(); };
            std::shared_ptr<const lists::FolderScan> scan;
            if (request_.folders) {
                const lists::FileListSettings& settings = request_.settings;
                scan = std::make_shared<const lists::FolderScan>(
                    lists::scanFolder(request_.folderPattern, settings.wideHost, stop));
                folders_ = lists::listFolders(*scan, settings.wideHost ? nullptr : &settings.cases,
                                              *settings.upcase);
            }
            if (!request_.files) return;
            if (!request_.indexFile.empty()) {
                index_.emplace(lists::readIndexKeys(request_.indexFile));
                return;
            }
            // The folder is searched for "*.*" and the mask matched in memory, so the search the
            // folder list just made of the same folder serves whatever the mask.
            const std::wstring pattern = request_.settings.folder + L"*.*";
            const bool wideHost = request_.settings.wideHost;
            if (!scan || scan->pattern != pattern) {
                const auto& known = request_.known;
                if (known && known->pattern == pattern && deliversEarly()) {
                    listKnownFirst();
                    scan = std::make_shared<const lists::FolderScan>(
                        lists::scanFolder(pattern, wideHost, stop));
                    scan_ = scan;
                    if (lists::sameEntries(*scan, *known)) return;  // confirmed: nothing to do
                    // Changed since (a file added or renamed, an attribute set, a folder swapped
                    // for another with the same times): listed again, selection kept.
                    request_.refresh = true;
                } else {
                    scan = std::make_shared<const lists::FolderScan>(
                        lists::scanFolder(pattern, wideHost, stop));
                }
            }
            scan_ = scan;
            fill_.emplace(lists::collectFiles(*scan, request_.settings));
        } catch (...) {
            // Out of memory: the lists show what could be listed.
            if (request_.files && !fill_ && !index_) fill_.emplace(lists::FileListing{});
        }
    }

    bool apply() override {
        PickerSession& s = session();
        if (!started_) {
            started_ = true;
            if (s.frameWindow) KillTimer(s.frameWindow, kNoAnswerTimer);
            if (scan_) s.folderScan = std::move(scan_);
            if (request_.folders && s.folderList) {
                folderFill_.emplace(std::move(folders_));
                if (request_.refresh) folderFill_->keepSelection();
            }
            if (fill_ && request_.refresh) {
                if (auto name = lists::selectedFileName()) fill_->keepSelection(std::move(*name));
            }
            if (index_) lists::fillFileListFromIndex(request_.indexFile, std::move(*index_));
        }
        if (folderFill_) {
            // The file list's part comes in a slice of its own.
            const bool more = folderFill_->slice(lists::kSliceBudget);
            if (!more) folderFill_.reset();
            return true;
        }
        if (fill_ && fill_->slice(lists::kSliceBudget)) return true;
        if (fill_ || index_ || request_.folders) trackSelection();
        return false;
    }

private:
    // The last search of the folder, listed while the new one runs.
    void listKnownFirst() {
        ListRequest early = request_;
        early.known.reset();
        auto job = std::make_unique<ListJob>(std::move(early));
        job->scan_ = request_.known;
        job->fill_.emplace(lists::collectFiles(*request_.known, request_.settings));
        deliverEarly(std::move(job));
    }

    ListRequest request_;
    lists::FolderListing folders_;
    std::optional<FolderListFill> folderFill_;
    std::optional<lists::FileListFill> fill_;
    std::optional<lists::IndexKeys> index_;
    std::shared_ptr<const lists::FolderScan> scan_;  // the search the file list was made from
    bool started_ = false;
};

// The drives, probed while a folder is read: a probe reads no folder, so it answers even while
// the folder's read is held, and the user can always go to another drive.
class DrivesJob : public worker::Job {
public:
    DrivesJob() { readsNoVolume("drives"); }
    void run() noexcept override {
        try {
            drives_ = KXDSKLIST();
        } catch (...) {
            drives_.clear();
        }
    }
    bool apply() override {
        PickerSession& s = session();
        // Once the folder's own listing has come, it holds the drives already.
        if (!s.folderList || !s.worker || !s.worker->awaitingResult(worker::Lane::lists))
            return false;
        s.driveLetters = drives_;
        fillFolderListFrom(lists::folderListingWhileRead());
        return false;
    }

private:
    std::string drives_;
};

void showWhileRead(const ListRequest& request) {
    PickerSession& s = session();
    if (request.folders) {
        fillFolderListFrom(lists::folderListingWhileRead());
        s.worker->post(worker::Lane::drives, std::make_unique<DrivesJob>());
    }
    if (request.files) {
        lists::showFileListNotice(kReadingNotice);
        // Nothing of the folder is shown, so nothing of it is chosen.
        clearSelectionPath();
    }
    SetTimer(s.frameWindow, kNoAnswerTimer, kNoAnswerAfter, nullptr);
}

enum class Listing { fresh, filterChange, refresh };

// Waits a little for the listing of generation, posted at the tick posted, then shows the lists
// being read.
void awaitListing(const ListRequest& request, std::uint32_t generation, DWORD posted) {
    PickerSession& s = session();
    const DWORD budget = IsWindowVisible(s.frameWindow) ? kShowBudget : kFirstShowBudget;
    const DWORD spent = GetTickCount() - posted;
    if (s.worker->waitFor(worker::Lane::lists, generation, spent < budget ? budget - spent : 0))
        return;
    if (s.worker->latest(worker::Lane::lists) != generation) return;
    showWhileRead(request);
}

ListRequest makeRequest(bool folders, const lists::FileListSource& source, Listing kind) {
    PickerSession& s = session();
    ListRequest request;
    request.folders = folders;
    request.files = source.folder || source.readIndex;
    request.refresh = kind == Listing::refresh;
    if (source.readIndex) request.indexFile = source.indexFile;
    request.folderPattern = s.searchMask;
    request.settings = lists::fileListSettings();
    if (kind == Listing::filterChange && !request.folders) request.known = s.folderScan;
    return request;
}

void submit(bool folders, const lists::FileListSource& source, Listing kind) {
    PickerSession& s = session();
    const ListRequest request = makeRequest(folders && s.folderList, source, kind);
    auto job = std::make_unique<ListJob>(request);
    if (!s.worker) {
        // Outside a running picker there is no worker: listed here.
        job->run();
        while (job->apply()) {
        }
        return;
    }
    const DWORD posted = GetTickCount();
    awaitListing(request, s.worker->post(worker::Lane::lists, std::move(job)), posted);
}

void listBoth(Listing kind) {
    PickerSession& s = session();
    const std::uint32_t started = kind == Listing::fresh ? s.startListing : 0;
    s.startListing = 0;
    const lists::FileListSource source = lists::prepareFileList();
    if (started && s.worker && s.worker->latest(worker::Lane::lists) == started) {
        // Posted before the frame was made; still the latest.
        awaitListing(makeRequest(s.folderList != nullptr, source, kind), started,
                     s.startListingWaitFrom);
        return;
    }
    if (source.folder || source.readIndex || s.folderList) {
        submit(true, source, kind);
        return;
    }
    if (s.worker) s.worker->cancel(worker::Lane::lists);
    trackSelection();
}

}  // namespace

void postStartListing(bool withFolderList) {
    PickerSession& s = session();
    s.startListing = 0;
    if (!s.worker) return;
    const lists::FileListSource source = lists::prepareFileList();
    if (!source.folder && !source.readIndex && !withFolderList) return;
    s.startListing = s.worker->post(
        worker::Lane::lists,
        std::make_unique<ListJob>(makeRequest(withFolderList, source, Listing::fresh)));
}

void fillFolderAndFileLists() { listBoth(Listing::fresh); }

void refreshLists() {
    if (session().pickerClosing) return;
    listBoth(Listing::refresh);
}

void fillFileList() {
    PickerSession& s = session();
    // A folder still being read is listed again whole: the new request replaces its own.
    const bool folders = s.worker && s.worker->awaitingResult(worker::Lane::lists);
    const lists::FileListSource source = lists::prepareFileList();
    if (source.folder || source.readIndex || folders) {
        submit(folders, source, Listing::filterChange);
        return;
    }
    if (s.worker) s.worker->cancel(worker::Lane::lists);
    trackSelection();
}

void onFolderNotAnswering() {
    PickerSession& s = session();
    if (!s.worker || !s.worker->awaitingResult(worker::Lane::lists)) {
        KillTimer(s.frameWindow, kNoAnswerTimer);
        return;
    }
    const std::wstring holder = s.worker->heldBy(worker::Lane::lists);
    const std::wstring notice =
        holder.empty() ? kNoAnswerNotice : L"(waiting for " + holder + L"...)";
    if (GETTEXTLISTBOXW(s.fileList, 0) != notice) lists::showFileListNotice(notice);
    SetTimer(s.frameWindow, kNoAnswerTimer, kNoAnswerAgain, nullptr);
}
