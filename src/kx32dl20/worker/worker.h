// The picker's worker: folder searches, drive probes and picture decodes run on threads of its
// own, so the host's thread only ever handles windows and painting. The UI thread hands a job
// over; the worker runs it and posts the same heap object back to the frame (owned through
// lParam), and the UI thread applies it there when it is still the latest of its lane.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace worker {

// Each lane keeps only its latest request: folder listings, and pictures for the preview.
enum class Lane : int { lists = 0, pictures = 1 };
constexpr int kLaneCount = 2;

// The message that carries a finished job to the frame; lParam owns the Job.
constexpr UINT kResultMessage = WM_APP + 0x4B0;

class Job {
public:
    virtual ~Job() = default;
    // On a worker thread: reads the disk or decodes. Touches no window and no picker state.
    virtual void run() noexcept = 0;
    // On the UI thread, only while the job is still its lane's latest. True when it has more
    // to do: it comes back through the frame's queue, so messages are answered in between.
    virtual bool apply() = 0;

    Lane lane() const { return lane_; }
    std::uint32_t generation() const { return generation_; }

protected:
    // From run(): hands a first result over before this one ends (a small picture shown while
    // the big one decodes). Applied as this job would be; dropped outside a worker.
    void deliverEarly(std::unique_ptr<Job> early) {
        if (early_) early_(std::move(early));
    }

private:
    friend class Worker;
    friend struct Shared;
    Lane lane_ = Lane::lists;
    std::uint32_t generation_ = 0;
    std::function<void(std::unique_ptr<Job>)> early_;
};

struct Shared;

// The UI thread's side of one picker's worker. Threads start with the first job of a lane and
// are never joined: ending the worker drops what is pending, frees the results still queued
// and leaves each thread to end alone once its call returns; each holds its own reference to
// the module, so the code it runs stays loaded until it has gone.
class Worker {
public:
    // Results go to target. A test may pass a hook that every job calls on its thread before
    // it runs (it can stand for a drive that does not answer); empty in the library.
    explicit Worker(HWND target, std::function<void(Lane)> hook = {});
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Replaces the lane's pending request (one that had not started never runs); returns the
    // job's generation. A lists job that arrives while a replaced one still runs gets a fresh
    // thread, so a folder that does not answer holds no later search.
    std::uint32_t post(Lane lane, std::unique_ptr<Job> job);
    // The result message's job: applied when still the latest of its lane, else dropped.
    void onResult(LPARAM lParam);
    // Waits up to budget milliseconds for generation's result, answering messages other
    // threads send meanwhile and applying results as they come. True once it was applied.
    bool waitFor(Lane lane, std::uint32_t generation, DWORD budget);
    // Drops the lane's pending request and makes every earlier one stale.
    void cancel(Lane lane);
    // True while the lane's latest request has not been applied.
    bool pending(Lane lane) const;
    std::uint32_t latest(Lane lane) const { return latest_[static_cast<int>(lane)]; }
    bool isLatest(const Job& job) const;

private:
    HWND target_;
    Shared* shared_;
    std::uint32_t latest_[kLaneCount] = {};
    std::uint32_t applied_[kLaneCount] = {};
};

}  // namespace worker
