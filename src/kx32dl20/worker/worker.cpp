#include "worker/worker.h"

#include <objbase.h>

#include <utility>

namespace worker {
namespace {

// Threads a lists lane may keep alive at once, counting the ones left in a call that does not
// return; beyond it a new search waits for one of them.
constexpr int kMaxListThreads = 4;
// Each thread's stack: Wine commits a thread's whole stack at once, and the executable's
// default (often 2 MB) would count against the picker's memory for nothing.
constexpr SIZE_T kThreadStack = 512 * 1024;
// Pictures asked for in a burst (the selection moving under a held key) are decoded only once
// the burst has been quiet this long: a decode begun for each would put a stale one in front
// of the last. A picture asked for on its own is decoded at once.
constexpr DWORD kBurstGap = 120;
constexpr DWORD kBurstQuiet = 80;

}  // namespace

struct LaneState {
    std::unique_ptr<Job> pending;
    std::uint32_t latest = 0;
    std::uint32_t owner = 0;  // the epoch of the thread that serves the lane; older ones retire
    bool busy = false;        // the owner runs a job
    std::uint32_t running = 0;
    int threads = 0;
    DWORD lastPost = 0, previousPost = 0;  // ticks of the two latest requests
    bool settles = false;                  // waits out bursts before it runs a job
};

// What the UI side and the threads share; only this is locked, never picker state. Freed by
// whichever side lets go last.
struct Shared {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
    LONG references = 1;
    HWND target = nullptr;
    bool stopped = false;
    HANDLE posted = nullptr;  // auto-reset: set after each result is posted
    std::function<void(Lane)> hook;
    LaneState lanes[kLaneCount];

    ~Shared() {
        if (posted) CloseHandle(posted);
    }
    // Lets a running job hand over a first result under its own lane and generation.
    static void allowEarly(Job& job, std::function<void(std::unique_ptr<Job>)> deliver) {
        job.early_ = std::move(deliver);
    }
    static void stamp(Job& job, const Job& as) {
        job.lane_ = as.lane_;
        job.generation_ = as.generation_;
    }
};

namespace {

class Locked {
public:
    explicit Locked(Shared& shared) : shared_(shared) { AcquireSRWLockExclusive(&shared_.lock); }
    ~Locked() { ReleaseSRWLockExclusive(&shared_.lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    Shared& shared_;
};

void release(Shared* shared) {
    if (InterlockedDecrement(&shared->references) == 0) delete shared;
}

struct ThreadStart {
    Shared* shared;
    int lane;
    std::uint32_t epoch;
    HMODULE module;
};

// Hands the finished job to the UI thread, or frees it when nobody can take it.
void deliver(Shared& shared, LaneState& lane, std::unique_ptr<Job> job) {
    {
        const Locked locked(shared);
        if (!shared.stopped && job->generation() == lane.latest &&
            PostMessageW(shared.target, kResultMessage, 0, reinterpret_cast<LPARAM>(job.get()))) {
            job.release();
            SetEvent(shared.posted);
        }
    }
    // Stale or refused: dropped here, outside the lock (it may hold a bitmap).
}

DWORD WINAPI threadMain(void* parameter) {
    const ThreadStart start = *static_cast<ThreadStart*>(parameter);
    delete static_cast<ThreadStart*>(parameter);
    Shared& shared = *start.shared;
    LaneState& lane = shared.lanes[start.lane];
    // The decoders' apartment is this thread's own; the host's thread is never touched.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    for (;;) {
        std::unique_ptr<Job> job;
        {
            const Locked locked(shared);
            while (!shared.stopped && lane.owner == start.epoch && !lane.pending)
                SleepConditionVariableSRW(&shared.wake, &shared.lock, INFINITE, 0);
            if (shared.stopped || lane.owner != start.epoch) break;
            job = std::move(lane.pending);
            lane.busy = true;
            lane.running = job->generation();
            while (lane.settles && lane.lastPost - lane.previousPost < kBurstGap) {
                const DWORD quiet = GetTickCount() - lane.lastPost;
                if (quiet >= kBurstQuiet) break;
                SleepConditionVariableSRW(&shared.wake, &shared.lock, kBurstQuiet - quiet, 0);
                if (shared.stopped || lane.owner != start.epoch) break;
                if (lane.pending) {
                    job = std::move(lane.pending);  // the one replaced never runs
                    lane.running = job->generation();
                }
            }
            if (shared.stopped) break;
        }
        if (shared.hook) shared.hook(static_cast<Lane>(start.lane));
        const Job& running = *job;
        Shared::allowEarly(*job, [&shared, &lane, &running](std::unique_ptr<Job> early) {
            Shared::stamp(*early, running);
            deliver(shared, lane, std::move(early));
        });
        job->run();
        deliver(shared, lane, std::move(job));
        const Locked locked(shared);
        if (lane.owner == start.epoch) lane.busy = false;
    }
    {
        const Locked locked(shared);
        --lane.threads;
    }
    // Outside the lock: the pending jobs freed by a stop were taken by the UI side already.
    release(&shared);
    if (SUCCEEDED(com)) CoUninitialize();
    FreeLibraryAndExitThread(start.module, 0);
}

// Starts a thread for the lane under the lock; false when none could be made.
bool startThread(Shared& shared, int laneIndex) {
    LaneState& lane = shared.lanes[laneIndex];
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&threadMain), &module))
        return false;
    auto* start = new ThreadStart{&shared, laneIndex, lane.owner + 1, module};
    InterlockedIncrement(&shared.references);
    const HANDLE thread = CreateThread(nullptr, kThreadStack, threadMain, start,
                                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        InterlockedDecrement(&shared.references);
        delete start;
        FreeLibrary(module);
        return false;
    }
    CloseHandle(thread);
    lane.owner = start->epoch;
    lane.busy = false;
    ++lane.threads;
    return true;
}

}  // namespace

Worker::Worker(HWND target, std::function<void(Lane)> hook) : target_(target), shared_(new Shared) {
    shared_->target = target;
    shared_->posted = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    shared_->hook = std::move(hook);
}

Worker::~Worker() {
    std::unique_ptr<Job> dropped[kLaneCount];
    {
        const Locked locked(*shared_);
        shared_->stopped = true;
        for (int i = 0; i < kLaneCount; ++i) dropped[i] = std::move(shared_->lanes[i].pending);
    }
    WakeAllConditionVariable(&shared_->wake);
    // Posted before the stop and not yet read: the frame would be destroyed with them.
    MSG message;
    while (target_ && PeekMessageW(&message, target_, kResultMessage, kResultMessage, PM_REMOVE)) {
        delete reinterpret_cast<Job*>(message.lParam);
    }
    release(shared_);
}

std::uint32_t Worker::post(Lane laneId, std::unique_ptr<Job> job) {
    const int index = static_cast<int>(laneId);
    const std::uint32_t generation = ++latest_[index];
    job->lane_ = laneId;
    job->generation_ = generation;
    std::unique_ptr<Job> replaced;
    {
        const Locked locked(*shared_);
        LaneState& lane = shared_->lanes[index];
        replaced = std::move(lane.pending);
        lane.pending = std::move(job);
        lane.latest = generation;
        lane.previousPost = lane.lastPost;
        lane.lastPost = GetTickCount();
        lane.settles = laneId == Lane::pictures;
        const bool heldByOlder = lane.busy && lane.running != generation;
        if (lane.threads == 0 ||
            (laneId == Lane::lists && heldByOlder && lane.threads < kMaxListThreads)) {
            startThread(*shared_, index);
        }
    }
    WakeAllConditionVariable(&shared_->wake);
    return generation;
}

bool Worker::isLatest(const Job& job) const {
    return job.generation() == latest_[static_cast<int>(job.lane())];
}

bool Worker::pending(Lane lane) const {
    const int index = static_cast<int>(lane);
    return applied_[index] != latest_[index];
}

void Worker::onResult(LPARAM lParam) {
    std::unique_ptr<Job> job(reinterpret_cast<Job*>(lParam));
    if (!job || !isLatest(*job)) return;
    applied_[static_cast<int>(job->lane())] = job->generation();
    if (!job->apply()) return;
    // The rest of the job after the messages that wait; freed here when it cannot go.
    if (PostMessageW(target_, kResultMessage, 0, reinterpret_cast<LPARAM>(job.get())))
        job.release();
}

void Worker::cancel(Lane laneId) {
    const int index = static_cast<int>(laneId);
    const std::uint32_t generation = ++latest_[index];
    applied_[index] = generation;
    std::unique_ptr<Job> dropped;
    const Locked locked(*shared_);
    shared_->lanes[index].latest = generation;
    dropped = std::move(shared_->lanes[index].pending);
}

bool Worker::waitFor(Lane lane, std::uint32_t generation, DWORD budget) {
    const int index = static_cast<int>(lane);
    const DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, target_, kResultMessage, kResultMessage, PM_REMOVE))
            onResult(message.lParam);
        if (applied_[index] == generation) return true;
        if (latest_[index] != generation) return false;
        const DWORD spent = GetTickCount() - start;
        if (spent >= budget) return false;
        const DWORD woke =
            MsgWaitForMultipleObjectsEx(1, &shared_->posted, budget - spent, QS_SENDMESSAGE, 0);
        // Messages sent by other threads (a host's own windows asking): answered here.
        if (woke == WAIT_OBJECT_0 + 1)
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (woke == WAIT_FAILED) return false;
    }
}

}  // namespace worker
