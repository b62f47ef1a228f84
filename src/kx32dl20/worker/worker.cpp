#include "worker/worker.h"

#include <objbase.h>

#include <algorithm>
#include <deque>
#include <utility>

#include "volumes.h"

namespace worker {
namespace {

// Each thread's stack reservation, kept small where the system honours it: the executable's
// default (often 2 MB) would hold address space for nothing. (This Wine reserves at least 1 MB
// whatever is asked, commits it whole, and keeps the last ended thread's stack.)
constexpr SIZE_T kThreadStack = 512 * 1024;
// A thread with nothing to do ends after this long while a picker runs, at once when none does.
constexpr DWORD kIdleEnd = 2000;

}  // namespace

// A job on a pool thread, for the bounds and for saying which folder holds a read.
struct Running {
    std::uint64_t ticket;
    const Shared* owner;
    Lane lane;
    std::uint32_t generation;
    std::wstring volume;
    std::wstring source;
    DWORD since;
};

struct LaneState {
    std::unique_ptr<Job> pending;
    std::uint32_t latest = 0;
};

// One worker's state that pool threads reach; guarded by the pool's lock. Freed by whichever
// side lets go last: the Worker, or a thread whose job was running when the Worker ended.
struct Shared {
    explicit Shared(Pool& owner) : pool(owner) {}
    ~Shared() {
        if (finishedEvent) CloseHandle(finishedEvent);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    Pool& pool;
    int references = 1;
    HWND target = nullptr;
    bool stopped = false;
    bool wakePosted = false;         // a wake-up is in the frame's queue
    HANDLE finishedEvent = nullptr;  // auto-reset: set when a job is queued
    Hook hook;
    LaneState lanes[kLaneCount];
    std::deque<std::unique_ptr<Job>> finished;

    static void prepare(Job& job, Shared* running) { job.shared_ = running; }
    static void stamp(Job& job, Lane lane, std::uint32_t generation) {
        job.lane_ = lane;
        job.generation_ = generation;
    }
};

namespace {

class Locked {
public:
    explicit Locked(Pool& pool) : pool_(pool) { AcquireSRWLockExclusive(&pool_.lock); }
    ~Locked() { ReleaseSRWLockExclusive(&pool_.lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    Pool& pool_;
};

int laneIndex(Lane lane) { return static_cast<int>(lane); }

// Under the lock: lets go of one reference; true when the caller must delete it (outside).
bool letGo(Shared* shared) { return --shared->references == 0; }

int runningOn(const Pool& pool, const std::wstring& volume) {
    return static_cast<int>(std::count_if(pool.running.begin(), pool.running.end(),
                                          [&](const Running& r) { return r.volume == volume; }));
}

// Under the lock: whether the lane's pending request may start now. Every request starts at
// once, a picture under a held key too: the decode it replaces asks superseded() between its
// steps and stops, so no stale decode stands in front of the latest.
bool ready(const Pool& pool, const LaneState& lane) {
    if (!lane.pending) return false;
    return runningOn(pool, lane.pending->volume()) < kThreadsPerVolume;
}

struct Pick {
    Shared* shared = nullptr;
    int lane = 0;
};

Pick nextRunnable(const Pool& pool) {
    for (Shared* shared : pool.workers) {
        if (shared->stopped) continue;
        for (int i = 0; i < kLaneCount; ++i)
            if (ready(pool, shared->lanes[i])) return Pick{shared, i};
    }
    return {};
}

// Requests that a thread could take now: what more threads could serve.
int demand(const Pool& pool) {
    int count = 0;
    for (const Shared* shared : pool.workers) {
        if (shared->stopped) continue;
        for (const LaneState& lane : shared->lanes)
            if (ready(pool, lane)) ++count;
    }
    return count;
}

// Hands the finished job to the UI thread, or frees it when nobody can take it.
void deliver(Shared& shared, std::unique_ptr<Job> job) {
    std::unique_ptr<Job> dropped;
    {
        const Locked locked(shared.pool);
        const LaneState& lane = shared.lanes[laneIndex(job->lane())];
        Shared::prepare(*job, nullptr);
        if (shared.stopped || job->generation() != lane.latest) {
            dropped = std::move(job);
        } else {
            shared.finished.push_back(std::move(job));
            SetEvent(shared.finishedEvent);
            // A wake-up that cannot be posted (the frame has gone) leaves the job queued; the
            // Worker frees it when it ends.
            if (!shared.wakePosted && shared.target)
                shared.wakePosted = PostMessageW(shared.target, kWakeMessage, 0, 0) != FALSE;
        }
    }
    // Stale or refused: dropped here, outside the lock (it may hold a bitmap).
}

struct ThreadStart {
    Pool* pool;
    HMODULE module;
};

DWORD WINAPI threadMain(void* parameter) {
    const ThreadStart start = *static_cast<ThreadStart*>(parameter);
    delete static_cast<ThreadStart*>(parameter);
    Pool& pool = *start.pool;
    // The decoders' apartment is this thread's own; the host's thread is never touched.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    AcquireSRWLockExclusive(&pool.lock);
    --pool.starting;
    DWORD idleSince = GetTickCount();
    for (;;) {
        const Pick pick = nextRunnable(pool);
        if (pick.shared) {
            Shared& shared = *pick.shared;
            LaneState& lane = shared.lanes[pick.lane];
            std::unique_ptr<Job> job = std::move(lane.pending);
            Shared::prepare(*job, &shared);
            ++shared.references;
            const std::uint64_t ticket = ++pool.tickets;
            pool.running.push_back(Running{ticket, &shared, job->lane(), job->generation(),
                                           job->volume(), job->source(), GetTickCount()});
            const Hook hook = shared.hook;
            ReleaseSRWLockExclusive(&pool.lock);

            if (hook) hook(job->lane(), job->source());
            job->run();
            deliver(shared, std::move(job));

            AcquireSRWLockExclusive(&pool.lock);
            pool.running.erase(std::find_if(pool.running.begin(), pool.running.end(),
                                            [&](const Running& r) { return r.ticket == ticket; }));
            if (letGo(&shared)) {
                ReleaseSRWLockExclusive(&pool.lock);
                delete &shared;
                AcquireSRWLockExclusive(&pool.lock);
            }
            idleSince = GetTickCount();
            continue;
        }
        // No picker left: nothing more will come.
        if (pool.workers.empty()) break;
        // A request held by its volume is taken by the thread that frees the volume.
        const DWORD idleFor = GetTickCount() - idleSince;
        if (idleFor >= kIdleEnd) break;
        ++pool.idle;
        SleepConditionVariableSRW(&pool.work, &pool.lock, kIdleEnd - idleFor, 0);
        --pool.idle;
    }
    --pool.threads;
    ReleaseSRWLockExclusive(&pool.lock);
    if (SUCCEEDED(com)) CoUninitialize();
    FreeLibraryAndExitThread(start.module, 0);
}

// Under the lock: starts one thread; false when none could be made.
bool startThread(Pool& pool) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&threadMain), &module))
        return false;
    auto* start = new ThreadStart{&pool, module};
    const HANDLE thread = CreateThread(nullptr, kThreadStack, threadMain, start,
                                       STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        delete start;
        FreeLibrary(module);
        return false;
    }
    CloseHandle(thread);
    ++pool.threads;
    ++pool.starting;
    return true;
}

// Under the lock: wakes the idle threads, and starts as many more as requests could use.
void serve(Pool& pool) {
    if (pool.idle > 0) WakeAllConditionVariable(&pool.work);
    int wanted = demand(pool) - pool.idle - pool.starting;
    while (wanted-- > 0 && pool.threads < kMaxThreads) {
        if (!startThread(pool)) break;
    }
}

}  // namespace

Pool::Pool() = default;
Pool::~Pool() = default;

void Job::reads(const std::wstring& path) {
    source_ = path;
    volume_ = kx::volumeOf(path);
}

void Job::readsNoVolume(const char* key) {
    source_.clear();
    volume_ = L"*";
    for (const char* c = key; *c; ++c) volume_ += static_cast<wchar_t>(*c);
}

void Job::deliverEarly(std::unique_ptr<Job> early) {
    if (!shared_ || !early) return;
    Shared::stamp(*early, lane_, generation_);
    deliver(*shared_, std::move(early));
}

bool Job::superseded() const {
    if (!shared_) return false;
    const Locked locked(shared_->pool);
    return shared_->stopped || shared_->lanes[laneIndex(lane_)].latest != generation_;
}

Worker::Worker(HWND target, Pool& pool, Hook hook, AppliedHook applied)
    : pool_(pool), shared_(new Shared(pool)), appliedHook_(std::move(applied)) {
    shared_->target = target;
    shared_->finishedEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    shared_->hook = std::move(hook);
    const Locked locked(pool_);
    pool_.workers.push_back(shared_);
}

Worker::~Worker() {
    std::unique_ptr<Job> pending[kLaneCount];
    std::deque<std::unique_ptr<Job>> finished;
    bool last = false;
    {
        const Locked locked(pool_);
        shared_->stopped = true;
        for (int i = 0; i < kLaneCount; ++i) pending[i] = std::move(shared_->lanes[i].pending);
        finished.swap(shared_->finished);
        pool_.workers.erase(std::remove(pool_.workers.begin(), pool_.workers.end(), shared_),
                            pool_.workers.end());
        last = letGo(shared_);
        // Idle threads see that no request can come and end.
        WakeAllConditionVariable(&pool_.work);
    }
    // Freed here, on the UI thread and outside the lock: what was pending, what was finished
    // and never applied (its wake-up may have gone with the frame), and the rest of a fill.
    continuing_.reset();
    finished.clear();
    if (last) delete shared_;
}

std::uint32_t Worker::post(Lane laneId, std::unique_ptr<Job> job) {
    std::unique_ptr<Job> replaced;
    std::uint32_t generation = 0;
    {
        const Locked locked(pool_);
        LaneState& lane = shared_->lanes[laneIndex(laneId)];
        generation = ++lane.latest;
        Shared::stamp(*job, laneId, generation);
        replaced = std::move(lane.pending);
        lane.pending = std::move(job);
        serve(pool_);
    }
    return generation;
}

std::uint32_t Worker::latest(Lane lane) const {
    const Locked locked(pool_);
    return shared_->lanes[laneIndex(lane)].latest;
}

bool Worker::isLatest(const Job& job) const { return job.generation() == latest(job.lane()); }

bool Worker::awaitingResult(Lane lane) const { return applied_[laneIndex(lane)] != latest(lane); }

void Worker::cancel(Lane laneId) {
    std::unique_ptr<Job> dropped;
    const Locked locked(pool_);
    LaneState& lane = shared_->lanes[laneIndex(laneId)];
    applied_[laneIndex(laneId)] = ++lane.latest;
    dropped = std::move(lane.pending);
}

std::unique_ptr<Job> Worker::nextFinished() {
    if (continuing_) return std::move(continuing_);
    const Locked locked(pool_);
    if (shared_->finished.empty()) return nullptr;
    std::unique_ptr<Job> job = std::move(shared_->finished.front());
    shared_->finished.pop_front();
    return job;
}

void Worker::postWake() {
    const Locked locked(pool_);
    if ((continuing_ || !shared_->finished.empty()) && !shared_->wakePosted && shared_->target)
        shared_->wakePosted = PostMessageW(shared_->target, kWakeMessage, 0, 0) != FALSE;
}

void Worker::setTarget(HWND target) {
    {
        const Locked locked(pool_);
        shared_->target = target;
    }
    postWake();
}

void Worker::onWake() {
    {
        // This wake-up is used up; a job queued from here on posts another.
        const Locked locked(pool_);
        shared_->wakePosted = false;
    }
    for (;;) {
        const bool resumed = continuing_ != nullptr;
        std::unique_ptr<Job> job = nextFinished();
        if (!job) return;
        if (!isLatest(*job)) continue;  // stale: freed here
        applied_[laneIndex(job->lane())] = job->generation();
        if (appliedHook_ && !resumed) appliedHook_(job->lane(), job->generation());
        if (job->apply()) continuing_ = std::move(job);
        // One apply a wake-up: whatever else waits comes after the messages queued meanwhile.
        postWake();
        return;
    }
}

bool Worker::waitFor(Lane lane, std::uint32_t generation, DWORD budget) {
    const int index = laneIndex(lane);
    const DWORD start = GetTickCount();
    for (;;) {
        for (;;) {
            {
                const Locked locked(pool_);
                if (!continuing_ && shared_->finished.empty()) break;
            }
            onWake();
            if (applied_[index] == generation) return true;
        }
        if (applied_[index] == generation) return true;
        if (latest(lane) != generation) return false;
        const DWORD spent = GetTickCount() - start;
        if (spent >= budget) return false;
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &shared_->finishedEvent, budget - spent,
                                                       QS_SENDMESSAGE, 0);
        // Messages sent by other threads (a host's own windows asking): answered here.
        MSG message;
        if (woke == WAIT_OBJECT_0 + 1)
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        if (woke == WAIT_FAILED) return false;
    }
}

std::wstring Worker::heldBy(Lane laneId) const {
    const Locked locked(pool_);
    const LaneState& lane = shared_->lanes[laneIndex(laneId)];
    const auto mine =
        std::find_if(pool_.running.begin(), pool_.running.end(), [&](const Running& r) {
            return r.owner == shared_ && r.lane == laneId && r.generation == lane.latest;
        });
    // The oldest read that passes the test, by when it began.
    auto oldest = [&](auto&& passes) -> std::wstring {
        const Running* found = nullptr;
        for (const Running& r : pool_.running) {
            if (!passes(r)) continue;
            if (!found || static_cast<LONG>(r.since - found->since) < 0) found = &r;
        }
        return found ? found->source : std::wstring();
    };
    if (mine == pool_.running.end()) {
        if (!lane.pending) return {};
        // Not started: its volume's threads are held, or every thread of the process is.
        const std::wstring& volume = lane.pending->volume();
        std::wstring holder = oldest([&](const Running& r) { return r.volume == volume; });
        if (holder.empty() && pool_.threads >= kMaxThreads)
            holder = oldest([](const Running&) { return true; });
        return holder;
    }
    // Started: folder reads of one process may wait on each other (Wine serialises them), so
    // an older read of another folder that has not returned is what holds this one.
    const Running me = *mine;
    return oldest([&](const Running& r) {
        return r.ticket != me.ticket && r.lane == Lane::lists && r.source != me.source &&
               static_cast<LONG>(me.since - r.since) > 0;
    });
}

}  // namespace worker
