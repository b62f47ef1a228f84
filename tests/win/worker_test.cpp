// The picker's worker: requests replaced before they start never run, stale results are
// dropped, results nobody can take are freed, its own apartment, threads that end alone; and
// pickers whose searches do not answer: shown at once, usable, ended at once, nothing left.
#include <windows.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "threadcount.h"
#include "api/settings.h"
#include "core/session.h"
#include "indexfile.h"
#include "folders.h"
#include "imaging_fixtures.h"
#include "pixels.h"
#include "scripted.h"
#include "worker/worker.h"

using kxtest::PickerScript;
using worker::Lane;

namespace {

DWORD handleCount() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

using kxtest::waitForThreads;

// A gate that holds the jobs of chosen lanes, as a drive that does not answer holds a call.
struct Gate {
    HANDLE open = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> held{0};
    ~Gate() { CloseHandle(open); }
    worker::Hook hook(bool lists, bool pictures) {
        return [this, lists, pictures](Lane lane, const std::wstring&) {
            if ((lane == Lane::lists && lists) || (lane == Lane::pictures && pictures)) {
                ++held;
                WaitForSingleObject(open, INFINITE);
            }
        };
    }
};

// What every test job records.
struct Journal {
    // Atomic because jobs run and may be freed on a worker thread while the test polls the counts.
    std::atomic<int> ran{0}, freed{0};
    std::vector<int> applied;  // UI thread only
    std::atomic<DWORD> thread{0};
    // Starts as a failure code, so a job that did not run cannot pass for one that found S_FALSE.
    std::atomic<HRESULT> apartment{E_FAIL};
};

// A job that leaves a trace at each stage of its life: run() on the worker's thread, apply() when
// its result is accepted, the destructor when it is freed. It refers to the journal, which must
// outlive it.
class TestJob : public worker::Job {
public:
    TestJob(Journal& journal, int tag) : journal_(journal), tag_(tag) {}
    // Counts the job whether it ran, was applied or was replaced, so freed can be compared with
    // the number posted to find leaks.
    ~TestJob() override { ++journal_.freed; }
    void run() noexcept override {
        ++journal_.ran;
        journal_.thread = GetCurrentThreadId();
        // Already in the worker's own single-threaded apartment: S_FALSE, then balanced.
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        journal_.apartment = hr;
        if (SUCCEEDED(hr)) CoUninitialize();
    }
    bool apply() override {
        journal_.applied.push_back(tag_);
        return false;
    }

private:
    Journal& journal_;
    int tag_;
};

// A message-only window that hands the worker's results to it.
class Target {
public:
    Target() {
        static const ATOM registered = [] {
            WNDCLASSA record{};
            record.lpfnWndProc = procedure;
            record.hInstance = GetModuleHandleA(nullptr);
            record.lpszClassName = "KXWORKERTARGET";
            return RegisterClassA(&record);
        }();
        EXPECT_NE(registered, 0);
        window = CreateWindowExA(0, "KXWORKERTARGET", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    }
    ~Target() {
        if (IsWindow(window)) DestroyWindow(window);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == worker::kWakeMessage && current) {
            current->onWake();
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    static inline worker::Worker* current = nullptr;
    HWND window = nullptr;
};

// Dispatches messages for at least the given time. The short sleep leaves the processor to the
// worker's threads between rounds.
void pumpFor(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        Sleep(2);
    }
}

TEST(Worker, ReplacedRequestsNeverStartAndStaleResultsAreDropped) {
    const int threadsBefore = kxtest::processThreadCount();
    Target target;
    Journal journal;
    Gate gate;
    {
        worker::Worker work(target.window, session().workerPool, gate.hook(true, false));
        Target::current = &work;
        work.post(Lane::lists, std::make_unique<TestJob>(journal, 1));
        while (gate.held == 0) Sleep(1);  // job 1 has started and is held
        work.post(Lane::lists, std::make_unique<TestJob>(journal, 2));
        const std::uint32_t last = work.post(Lane::lists, std::make_unique<TestJob>(journal, 3));
        EXPECT_EQ(journal.freed, 1) << "job 2, replaced before it started, is freed at once";
        SetEvent(gate.open);
        EXPECT_TRUE(work.waitFor(Lane::lists, last, 5000));
        pumpFor(50);
        EXPECT_EQ(journal.applied, std::vector<int>{3}) << "only the latest is applied";
        EXPECT_EQ(journal.ran, 2) << "jobs 1 and 3 ran; 2 never did";
        EXPECT_NE(journal.thread, GetCurrentThreadId());
        EXPECT_EQ(journal.apartment, S_FALSE) << "the worker is in its own apartment already";
        EXPECT_FALSE(work.awaitingResult(Lane::lists));
        Target::current = nullptr;
    }
    EXPECT_TRUE(waitForThreads(threadsBefore, 5000)) << "the worker's threads end alone";
    EXPECT_EQ(journal.freed, 3);
}

TEST(Worker, ResultQueuedBehindANewerRequestIsDropped) {
    Target target;
    Journal journal;
    worker::Worker work(target.window, session().workerPool);
    Target::current = &work;
    work.post(Lane::pictures, std::make_unique<TestJob>(journal, 1));
    while (journal.freed + journal.ran < 1) Sleep(1);
    Sleep(50);  // job 1's result waits in the queue
    const std::uint32_t second = work.post(Lane::pictures, std::make_unique<TestJob>(journal, 2));
    EXPECT_TRUE(work.waitFor(Lane::pictures, second, 5000));
    EXPECT_EQ(journal.applied, std::vector<int>{2});
    Target::current = nullptr;
}

// The start's search is posted before the frame exists: its result waits, unposted (a wake-up
// without a window would go to the worker thread's own queue and be lost), and the target's
// arrival posts the wake-up for it.
TEST(Worker, ResultFinishedBeforeTheTargetIsAppliedOnceTheTargetIsSet) {
    Target target;
    Journal journal;
    worker::Worker work(nullptr, session().workerPool);
    Target::current = &work;
    work.post(Lane::lists, std::make_unique<TestJob>(journal, 1));
    while (journal.ran < 1) Sleep(1);
    Sleep(50);  // delivered by now, with nowhere to post
    pumpFor(20);
    EXPECT_TRUE(journal.applied.empty()) << "nothing applies before a target is set";
    EXPECT_TRUE(work.awaitingResult(Lane::lists));
    work.setTarget(target.window);
    pumpFor(50);
    EXPECT_EQ(journal.applied, std::vector<int>{1});
    // Later results are woken for as usual.
    const std::uint32_t second = work.post(Lane::lists, std::make_unique<TestJob>(journal, 2));
    const DWORD start = GetTickCount();
    while (work.awaitingResult(Lane::lists) && GetTickCount() - start < 5000) pumpFor(5);
    EXPECT_EQ(journal.applied, (std::vector<int>{1, 2}));
    EXPECT_EQ(work.latest(Lane::lists), second);
    Target::current = nullptr;
}

// What the decodes of a held key record.
struct HeldKey {
    std::atomic<int> running{0}, stopped{0}, completed{0};
    int runningAtApply = -1;  // UI thread only
};

// A decode in strips: between two strips it asks whether a newer request replaced it, and stops.
class StripJob : public TestJob {
public:
    StripJob(Journal& journal, HeldKey& key, int tag, int strips)
        : TestJob(journal, tag), key_(key), strips_(strips) {}
    void run() noexcept override {
        TestJob::run();
        ++key_.running;
        int done = 0;
        while (done < strips_ && !superseded()) {
            Sleep(5);
            ++done;
        }
        ++(done < strips_ ? key_.stopped : key_.completed);
        --key_.running;
    }
    bool apply() override {
        key_.runningAtApply = key_.running;
        return TestJob::apply();
    }

private:
    HeldKey& key_;
    int strips_;
};

// The selection moving under a held key: each picture starts at once, each one replaced stops
// part-way, and the last one's result is applied once, with no replaced decode still running.
TEST(Worker, HeldKeyDecodesStopWhenReplacedAndOnlyTheLastIsApplied) {
    Target target;
    Journal journal;
    HeldKey key;
    worker::Worker work(target.window, session().workerPool);
    Target::current = &work;
    std::uint32_t last = 0;
    // Each decode takes at least 200 ms whole; a key comes every 30 ms.
    for (int i = 1; i <= 12; ++i) {
        last = work.post(Lane::pictures, std::make_unique<StripJob>(journal, key, i, 40));
        pumpFor(30);
    }
    EXPECT_TRUE(work.waitFor(Lane::pictures, last, 5000));
    pumpFor(50);
    EXPECT_EQ(journal.applied, std::vector<int>{12}) << "the last picture, applied once";
    EXPECT_EQ(key.completed, 1) << "only the last decode ran to its end";
    // No quiet wait holds a picture back: most of them began as they were asked for.
    EXPECT_GT(journal.ran, 6);
    EXPECT_GE(key.stopped, 1) << "begun and replaced part-way";
    EXPECT_EQ(key.stopped + key.completed, journal.ran.load());
    EXPECT_EQ(key.runningAtApply, 0) << "no replaced decode still running when the last shows";
    EXPECT_EQ(journal.freed, 12) << "every replaced request freed";
    Target::current = nullptr;
}

TEST(Worker, EndedWorkerFreesWhatIsPendingQueuedOrHeld) {
    const int threadsBefore = kxtest::processThreadCount();
    Journal journal;
    Gate gate;
    {
        Target target;
        worker::Worker work(target.window, session().workerPool, gate.hook(true, false));
        work.post(Lane::pictures, std::make_unique<TestJob>(journal, 1));
        while (journal.ran < 1) Sleep(1);
        Sleep(50);  // queued on the target, never read
        work.post(Lane::lists, std::make_unique<TestJob>(journal, 2));
        while (gate.held == 0) Sleep(1);
        work.post(Lane::lists, std::make_unique<TestJob>(journal, 3));  // pending behind 2
    }
    EXPECT_EQ(journal.freed, 2) << "the queued result and the pending request";
    SetEvent(gate.open);
    EXPECT_TRUE(waitForThreads(threadsBefore, 5000));
    EXPECT_EQ(journal.freed, 3) << "the held job, freed by its thread";
    EXPECT_TRUE(journal.applied.empty());
}

// The frame went first (its owner was destroyed): the wake-up could not be posted, or was
// dropped with the frame, and the finished job waits in the worker's queue until the worker
// ends, which frees it.
TEST(Worker, ResultForAWindowThatWentIsFreedWithTheWorker) {
    Journal journal;
    Gate gate;
    auto target = std::make_unique<Target>();
    const int threadsBefore = kxtest::processThreadCount();
    {
        worker::Worker work(target->window, session().workerPool, gate.hook(false, true));
        work.post(Lane::pictures, std::make_unique<TestJob>(journal, 1));
        while (gate.held == 0) Sleep(1);
        target.reset();  // the wake-up will fail
        SetEvent(gate.open);
        const DWORD start = GetTickCount();
        while (journal.ran < 1 && GetTickCount() - start < 5000) Sleep(1);
        Sleep(50);
        EXPECT_EQ(journal.ran, 1);
        EXPECT_EQ(journal.freed, 0) << "queued, not lost";
    }
    EXPECT_EQ(journal.freed, 1) << "freed as the worker ended";
    EXPECT_TRUE(journal.applied.empty());
    EXPECT_TRUE(waitForThreads(threadsBefore, 5000));
}

// Pickers on a folder whose search does not answer.
class StuckFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::resetPickerForTest();
        folder = kxtest::makeFolder("stuck", {"a.txt", "b.txt", "sub\\"});
    }
    void TearDown() override { session().workerHook = nullptr; }
    PickRequest request() const {
        PickRequest r;
        r.startSpec = kxtest::wide(folder.path() + "*.*");
        r.title = kxtest::wide("Stuck");
        r.buttonCaptions = kxtest::wide("Cancel|Open");
        r.fileLabel = kxtest::wide("Files");
        r.folderLabel = kxtest::wide("Folders");
        return r;
    }
    kxtest::TempFolder folder;
};

TEST_F(StuckFolderTest, ShowsAtOnceMarkedAsReadAndFillsWhenTheSearchEnds) {
    // The same picker with a search that answers: what the late fill must give.
    std::vector<std::string> expectedFiles;
    std::string expectedPath;
    {
        PickerScript script;
        script.then([&] {
            for (int i = 0; i < kxtest::listCount(session().fileList); ++i)
                expectedFiles.push_back(kxtest::listText(session().fileList, i));
            expectedPath = kxtest::narrow(session().resultPath);
        });
        script.click(2);
        kxtest::runPicker(request(), "", script);
    }
    ASSERT_EQ(expectedFiles, (std::vector<std::string>{"a.txt", "b.txt"}));

    Gate gate;
    session().workerHook = gate.hook(true, false);
    std::vector<std::string> whileRead, afterNoAnswer, filled;
    int folderEntriesWhileRead = -1, drives = -1;
    std::string pathWhileRead = "unset", pathFilled;
    PickerScript script;
    script.then([&] {
        const auto& s = session();
        EXPECT_TRUE(IsWindowVisible(s.frameWindow)) << "shown while its folder is read";
        whileRead.push_back(kxtest::listText(s.fileList, 0));
        folderEntriesWhileRead = kxtest::listCount(s.folderList);
        drives = s.driveCount;
        pathWhileRead = kxtest::narrow(s.resultPath);
    });
    script.wait(3200).then(
        [&] { afterNoAnswer.push_back(kxtest::listText(session().fileList, 0)); });
    script.then([&] { SetEvent(gate.open); });
    script.then(
        [&] {
            for (int i = 0; i < kxtest::listCount(session().fileList); ++i)
                filled.push_back(kxtest::listText(session().fileList, i));
            pathFilled = kxtest::narrow(session().resultPath);
        },
        200);
    script.click(2);
    const kxtest::Picked result = kxtest::runPicker(request(), "", script, 6000);
    EXPECT_EQ(whileRead, std::vector<std::string>{"(reading the folder...)"});
    EXPECT_EQ(afterNoAnswer, std::vector<std::string>{"(the folder does not answer)"});
    EXPECT_EQ(pathWhileRead, "") << "nothing of an unread folder is chosen";
    // The drives last probed (none yet in a fresh picker) and the parent entry.
    EXPECT_EQ(folderEntriesWhileRead, drives + 1);
    EXPECT_EQ(filled, expectedFiles);
    EXPECT_EQ(pathFilled, expectedPath);
    EXPECT_EQ(result.chosenPath, expectedPath);
    EXPECT_NE(GetFileAttributesA(result.chosenPath.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(StuckFolderTest, IndexFileReadWhileHeldShowsReadingThenItsKeys) {
    std::string image;
    ASSERT_TRUE(kx::buildIndexImage({"beta", "alpha"}, image));
    const std::string index = folder.write("CLIENTS.KXI", image);
    std::string setting = index;
    settings::pickInFile(setting, 1);
    Gate gate;
    session().workerHook = gate.hook(true, false);
    std::string whileRead;
    std::vector<std::string> keys;
    PickerScript script;
    script.then([&] {
        whileRead = kxtest::listText(session().fileList, 0);
        SetEvent(gate.open);
    });
    script.then(
        [&] {
            for (int i = 0; i < kxtest::listCount(session().fileList); ++i)
                keys.push_back(kxtest::listText(session().fileList, i));
        },
        200);
    script.click(1);
    kxtest::runPicker(request(), "", script);
    std::string empty;
    settings::pickInFile(empty, 1);
    EXPECT_EQ(whileRead, "(reading the folder...)");
    EXPECT_EQ(keys, (std::vector<std::string>{"alpha", "beta "}));
    EXPECT_EQ(kxtest::narrow(session().listedIndexFile), index);
}

TEST_F(StuckFolderTest, ButtonEndsThePickerWhileTheSearchIsHeld) {
    const int threadsBefore = kxtest::processThreadCount();
    Gate gate;
    session().workerHook = gate.hook(true, false);
    PickerScript script;
    script.click(1);
    const kxtest::Picked result = kxtest::runPicker(request(), "", script);
    // Returned with the search still held: the picker never waits for its worker.
    EXPECT_EQ(gate.held, 1);
    EXPECT_EQ(WaitForSingleObject(gate.open, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(result.button, 1);
    SetEvent(gate.open);
    EXPECT_TRUE(waitForThreads(threadsBefore, 5000));
}

TEST_F(StuckFolderTest, AnotherFolderListsWhileTheFirstStillHangs) {
    // Only the first search (of the sub-folder) hangs; the user goes up meanwhile.
    Gate gate;
    std::atomic<int> calls{0};
    session().workerHook = [&](Lane lane, const std::wstring&) {
        if (lane == Lane::lists && calls++ == 0) {
            ++gate.held;
            WaitForSingleObject(gate.open, INFINITE);
        }
    };
    PickRequest r = request();
    r.startSpec = kxtest::wide(folder.path() + "sub\\*.*");
    std::vector<std::string> listed;
    PickerScript script;
    // A folder being read offers its parent entry after the drives.
    script.then([&] {
        const auto& s = session();
        SendMessageA(s.folderList, LB_SETCURSEL, s.driveCount, 0);
        SendMessageA(s.frameWindow, WM_COMMAND, MAKEWPARAM(s.folderListId, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(s.folderList));
    });
    script.then([&] {
        for (int i = 0; i < kxtest::listCount(session().fileList); ++i)
            listed.push_back(kxtest::listText(session().fileList, i));
    });
    script.click(1);
    kxtest::runPicker(r, "", script);
    EXPECT_EQ(listed, (std::vector<std::string>{"a.txt", "b.txt"}))
        << "the parent lists while the sub-folder's search still hangs";
    EXPECT_EQ(gate.held, 1);
    SetEvent(gate.open);
}

TEST_F(StuckFolderTest, PickersEndedDuringPendingJobsLeaveNothingBehind) {
    // Searches held until the picker has ended: 100 pickers (each shows after the wait for
    // its search); decodes held likewise: 200 pickers. tools/bench session runs 1,000.
    struct Row {
        const char* name;
        bool lists, pictures;
        int pickers;
    };
    const Row rows[] = {{"pending search", true, false, 100}, {"pending decode", false, true, 200}};
    {
        // The first picker makes the shared fonts, icons and classes.
        PickerScript script;
        script.click(1);
        PickRequest r = request();
        r.previewLabel = kxtest::wide("Preview");
        kxtest::runPicker(r, "", script);
    }
    using namespace kxtest::pictures;
    ASSERT_TRUE(encode(folder.path() + "a.bmp", GUID_ContainerFormatBmp,
                       {bgr24(40, 30, [](UINT, UINT) { return RGB(10, 20, 30); })}, nullptr));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        waitForThreads(0, 200);
        const int threads = kxtest::processThreadCount();
        const DWORD handles = handleCount();
        const int gdi = kxtest::gdiObjectCount();
        const int windows = kxtest::threadWindowCount();
        // One count per picker: each held job takes one, whenever it gets there.
        HANDLE release = CreateSemaphoreA(nullptr, 0, row.pickers, nullptr);
        std::atomic<int> held{0};
        session().workerHook = [&, row](Lane lane, const std::wstring&) {
            if ((lane == Lane::lists && row.lists) || (lane == Lane::pictures && row.pictures)) {
                ++held;
                WaitForSingleObject(release, 10000);
            }
        };
        PickRequest r = request();
        r.previewLabel = kxtest::wide("Preview");
        for (int i = 0; i < row.pickers; ++i) {
            PickerScript script;
            script.then([] { PostMessageA(session().buttonHandles[1], BM_CLICK, 0, 0); }, 1);
            kxtest::runPicker(r, "a.bmp", script);
            ReleaseSemaphore(release, 1, nullptr);
        }
        session().workerHook = nullptr;
        CloseHandle(release);
        // A job still waiting for its volume's thread when its picker ends never reaches the
        // hook: it is pending all the same, and dropped with the picker.
        EXPECT_GE(held, row.pickers / 2) << "pickers ended with their jobs held";
        EXPECT_TRUE(waitForThreads(threads, 5000));
        EXPECT_LE(handleCount(), handles + 2);
        EXPECT_EQ(kxtest::gdiObjectCount(), gdi);
        EXPECT_EQ(kxtest::threadWindowCount(), windows);
    }
}

}  // namespace
