#include "lists/bothlists.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/session.h"
#include "lists/filelist.h"
#include "lists/folderlist.h"
#include "lists/indexlist.h"
#include "lists/listfill.h"
#include "lists/selection.h"
#include "platform/outside.h"
#include "worker/worker.h"

namespace {

// How long the UI thread waits for a search before it shows the lists being read. Within it
// the lists show filled, as a search on a local disk does; messages other threads send are
// answered meanwhile. Before the frame first shows there is nothing on the screen to answer
// for yet, so a folder of some ten thousand files still opens filled, as it always did.
constexpr DWORD kShowBudget = 50;
constexpr DWORD kFirstShowBudget = 100;
// The longest one slice of a fill holds the UI thread.
constexpr DWORD kSliceBudget = 25;
// After this long without an answer the list says that the folder does not answer.
constexpr UINT kNoAnswerAfter = 3000;
constexpr const char* kReadingNotice = "(reading the folder...)";
constexpr const char* kNoAnswerNotice = "(the folder does not answer)";

struct ListRequest {
    bool folders = false;
    bool files = false;
    std::string indexFile;  // the file list's keys come from here when set
    std::string searchMask;
    std::string allFiles;  // the file mask's folder and "*.*"
    lists::FileListSettings settings;
    // A filter change: the folder's last search serves while the folder has not changed since.
    std::shared_ptr<const lists::FolderScan> known;
};

// One listing: searched and sorted on the worker, put into the lists on the UI thread.
class ListJob : public worker::Job {
public:
    explicit ListJob(ListRequest request) : request_(std::move(request)) {}

    void run() noexcept override {
        try {
            std::shared_ptr<const lists::FolderScan> scan;
            if (request_.folders) {
                scan = std::make_shared<const lists::FolderScan>(
                    lists::scanFolder(request_.searchMask));
                folders_ = lists::listFolders(*scan, request_.settings.cases);
            }
            if (!request_.files) return;
            if (!request_.indexFile.empty()) {
                index_.emplace(lists::readIndexKeys(request_.indexFile));
                return;
            }
            // The folder is searched for "*.*" and the mask matched in memory, so the search the
            // folder list just made of the same folder serves whatever the mask.
            if (!scan || scan->pattern != request_.allFiles) {
                const auto& known = request_.known;
                if (known && known->pattern == request_.allFiles && lists::scanStillCurrent(*known))
                    scan = known;
                else
                    scan = std::make_shared<const lists::FolderScan>(
                        lists::scanFolder(request_.allFiles));
            }
            scan_ = scan;
            fill_.emplace(lists::collectFiles(*scan, request_.settings));
        } catch (...) {
            // Out of memory: the lists show what could be listed.
            if (request_.files && !fill_) fill_.emplace(lists::FileListing{});
        }
    }

    bool apply() override {
        PickerSession& s = session();
        if (!started_) {
            started_ = true;
            if (s.frameWindow) KillTimer(s.frameWindow, kNoAnswerTimer);
            if (scan_) s.folderScan = std::move(scan_);
            if (request_.folders && s.folderList) fillFolderListFrom(folders_);
            if (index_) lists::fillFileListFromIndex(request_.indexFile, std::move(*index_));
        }
        if (fill_ && fill_->slice(kSliceBudget)) return true;
        HWND frame = s.frameWindow;
        trackSelection(frame);
        return false;
    }

private:
    ListRequest request_;
    lists::FolderListing folders_;
    std::optional<lists::FileListFill> fill_;
    std::optional<lists::IndexKeys> index_;
    std::shared_ptr<const lists::FolderScan> scan_;  // the search the file list was made from
    bool started_ = false;
};

void showWhileRead(const ListRequest& request) {
    PickerSession& s = session();
    if (request.folders) fillFolderListFrom(lists::folderListingWhileRead());
    if (request.files) {
        lists::showFileListNotice(kReadingNotice);
        // Nothing of the folder is shown, so nothing of it is chosen.
        clearSelectionPath();
    }
    SetTimer(s.frameWindow, kNoAnswerTimer, kNoAnswerAfter, nullptr);
}

void submit(bool folders, const lists::FileListSource& source, bool filterChange = false) {
    PickerSession& s = session();
    ListRequest request;
    request.folders = folders && s.folderList;
    request.files = source.folder || source.readIndex;
    if (source.readIndex) request.indexFile = source.indexFile;
    request.searchMask = s.searchMask;
    std::string folder;
    std::string maskName;
    TQSPLITN(s.fileMask, folder, maskName);
    request.allFiles = folder + "*.*";
    request.settings = lists::fileListSettings();
    if (filterChange && !request.folders) request.known = s.folderScan;
    auto job = std::make_unique<ListJob>(request);
    if (!s.worker) {
        // Outside a running picker there is no worker: listed here.
        job->run();
        while (job->apply()) {
        }
        return;
    }
    const std::uint32_t generation = s.worker->post(worker::Lane::lists, std::move(job));
    const DWORD budget = IsWindowVisible(s.frameWindow) ? kShowBudget : kFirstShowBudget;
    if (s.worker->waitFor(worker::Lane::lists, generation, budget)) return;
    if (s.worker->latest(worker::Lane::lists) != generation) return;
    showWhileRead(request);
}

}  // namespace

void fillFolderAndFileLists(HWND& frame) {
    PickerSession& s = session();
    const lists::FileListSource source = lists::prepareFileList();
    if (source.folder || source.readIndex || s.folderList) {
        submit(true, source);
        return;
    }
    if (s.worker) s.worker->cancel(worker::Lane::lists);
    trackSelection(frame);
}

void fillFileList(HWND& frame) {
    PickerSession& s = session();
    // A folder still being read is listed again whole: the new request replaces its own.
    const bool folders = s.worker && s.worker->pending(worker::Lane::lists);
    const lists::FileListSource source = lists::prepareFileList();
    if (source.folder || source.readIndex || folders) {
        submit(folders, source, true);
        return;
    }
    if (s.worker) s.worker->cancel(worker::Lane::lists);
    trackSelection(frame);
}

void onFolderNotAnswering() {
    PickerSession& s = session();
    KillTimer(s.frameWindow, kNoAnswerTimer);
    if (s.worker && s.worker->pending(worker::Lane::lists))
        lists::showFileListNotice(kNoAnswerNotice);
}
