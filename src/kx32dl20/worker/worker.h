// The picker's worker: folder searches, drive probes and picture decodes run on threads of the
// process's pool, so the host's thread only ever handles windows and painting. The UI thread
// hands a job over; a pool thread runs it and leaves it in the worker's queue of finished jobs,
// under the pool's lock, then posts the frame a wake-up that carries nothing. The UI thread takes
// the job from that queue and applies it when it is still the latest of its lane.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace worker {

// Each lane keeps only its latest request: folder listings, pictures for the preview, and the
// drive probe (which reads no folder, so it answers while a folder read is held).
enum class Lane : int { lists = 0, pictures = 1, drives = 2 };
constexpr int kLaneCount = 3;

// Posted to the frame when finished jobs wait. Its parameters mean nothing and are never read:
// any window on the desktop can post it, and all it can do is make the frame look at its queue.
constexpr UINT kWakeMessage = WM_APP + 0x4B0;

// Threads one volume's jobs may hold at once; a volume that does not answer holds no more.
constexpr int kThreadsPerVolume = 2;
// Threads of the whole process. When every one is held, new requests wait for one to return.
constexpr int kMaxThreads = 8;

struct Shared;

// For tests: called on the pool thread before a job runs, with its lane and the folder or file
// it reads (it can hold the job as a drive that does not answer holds a call).
using Hook = std::function<void(Lane, const std::wstring&)>;
// For tests: called on the UI thread as each job (or early part of one) is applied.
using AppliedHook = std::function<void(Lane, std::uint32_t generation)>;

class Job {
public:
    virtual ~Job() = default;
    // On a pool thread: reads the disk or decodes. Touches no window and no picker state.
    virtual void run() noexcept = 0;
    // On the UI thread, only while the job is still its lane's latest. True when it has more
    // to do: it comes back after the messages that wait, so they are answered in between.
    virtual bool apply() = 0;

    Lane lane() const { return lane_; }
    std::uint32_t generation() const { return generation_; }
    // The folder or file the job reads, and its volume.
    const std::wstring& source() const { return source_; }
    const std::wstring& volume() const { return volume_; }

protected:
    // Names what the job reads; jobs of one volume share that volume's threads. Jobs that read
    // no volume name a key of their own.
    void reads(const std::wstring& path);
    void readsNoVolume(const char* key);
    // From run(): hands a first result over before this one ends (a small picture shown while
    // the big one decodes). Applied as this job would be; dropped outside a worker.
    void deliverEarly(std::unique_ptr<Job> early);
    // False where an early result would be dropped: a job run on the caller's thread.
    bool deliversEarly() const { return shared_ != nullptr; }
    // From run(): true once a newer request of the lane has replaced this one (or the picker
    // ended), so a long job can stop; its result would be dropped.
    bool superseded() const;

private:
    friend class Worker;
    friend struct Shared;
    Lane lane_ = Lane::lists;
    std::uint32_t generation_ = 0;
    std::wstring source_;
    std::wstring volume_;
    Shared* shared_ = nullptr;  // set while the job runs on a pool thread
};

struct Running;

// The process's worker threads, shared by the pickers one after another: a thread left in a
// call that does not return outlives its picker, and the next picker must know that it holds
// a volume. Threads start when a request finds none idle and end when idle; each holds its own
// reference to the module, so the code it runs stays loaded until it has gone.
struct Pool {
    Pool();
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    SRWLOCK lock = SRWLOCK_INIT;  // guards the pool and every worker's shared state
    CONDITION_VARIABLE work = CONDITION_VARIABLE_INIT;
    std::vector<Shared*> workers;  // the workers whose requests the threads serve
    std::vector<Running> running;  // the jobs on threads now (complete in worker.cpp)
    int threads = 0;
    int idle = 0;
    int starting = 0;
    std::uint64_t tickets = 0;  // numbers the jobs begun
};

// The UI thread's side of one picker's worker. Ending it drops what is pending, frees every
// finished job still queued and leaves each running job to its thread, which frees it.
class Worker {
public:
    // target receives the wake-ups; until it is set (setTarget) results only queue, and
    // waitFor takes them.
    Worker(HWND target, Pool& pool, Hook hook = {}, AppliedHook applied = {});
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // The window the wake-ups go to, once it exists; a wake-up is posted now for what queued.
    void setTarget(HWND target);
    // Replaces the lane's pending request (one that had not started never runs); returns the
    // job's generation.
    std::uint32_t post(Lane lane, std::unique_ptr<Job> job);
    // The wake-up: applies the next finished job that is still the latest of its lane (or the
    // next part of one that has more to do), and asks to be woken again while more wait.
    void onWake();
    // Waits up to budget milliseconds for generation's result, answering messages other
    // threads send meanwhile and applying results as they come. True once it was applied.
    bool waitFor(Lane lane, std::uint32_t generation, DWORD budget);
    // Drops the lane's pending request and makes every earlier one stale.
    void cancel(Lane lane);
    // True while nothing of the lane's latest request has been applied yet.
    bool awaitingResult(Lane lane) const;
    std::uint32_t latest(Lane lane) const;
    bool isLatest(const Job& job) const;
    // When the lane's latest request waits behind another folder's read (a thread or a volume
    // held, or the platform's reads of one process waiting on each other): that folder, else "".
    std::wstring heldBy(Lane lane) const;

private:
    // Takes the next job to apply: the rest of one begun, else the oldest finished one.
    std::unique_ptr<Job> nextFinished();
    void postWake();

    Pool& pool_;
    Shared* shared_;
    AppliedHook appliedHook_;
    std::uint32_t applied_[kLaneCount] = {};
    std::unique_ptr<Job> continuing_;  // begun and not ended; applied before any other
};

}  // namespace worker
