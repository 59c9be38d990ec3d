// Jobs done ahead on worker threads for one consumer that takes their results in order: the
// consumer keeps doing what must stay in order (writing files, reporting, counting) while the
// workers compute what comes next. At most `window` results wait for the consumer at a time,
// so memory stays bounded however many jobs there are.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace yax {

// The worker threads worth starting for work that keeps `wanted` threads busy: no more than the
// processors this process may run on, less one for the consumer; 0 on a single processor.
int workerThreads(int wanted);

template <class Result>
class WorkAhead {
public:
    // With no threads, take() runs each job itself.
    WorkAhead(std::vector<std::function<Result()>> jobs, int threads, std::size_t window)
        : jobs_(std::move(jobs)), slots_(jobs_.size()), window_(window < 1 ? 1 : window) {
        if (jobs_.size() < 2) threads = 0;
        for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
    }
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;
    // Jobs not taken yet are abandoned; the one under way finishes first.
    ~WorkAhead() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        room_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

    // The result of job `i`, waiting for it; jobs are taken in increasing order. An exception the
    // job threw is thrown here.
    Result take(std::size_t i) {
        if (workers_.empty()) {
            taken_ = i + 1;
            return jobs_[i]();
        }
        Slot slot;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!slots_[i].ready) {
                consumerWaits_ = true;
                done_.wait(lock, [&] { return slots_[i].ready; });
                consumerWaits_ = false;
            }
            slot = std::move(slots_[i]);
            slots_[i] = Slot{};
            taken_ = i + 1;
            // Idle workers are woken once half the window is free again, not for every result
            // taken: each wake-up is a system call.
            if (idleWorkers_ == 0 || !halfFree()) return finish(std::move(slot));
        }
        room_.notify_all();
        return finish(std::move(slot));
    }

private:
    struct Slot {
        bool ready = false;
        std::optional<Result> result;
        std::exception_ptr error;
    };

    static Result finish(Slot slot) {
        if (slot.error) std::rethrow_exception(slot.error);
        return std::move(*slot.result);
    }

    bool halfFree() const { return 2 * (taken_ + window_ - next_) >= window_; }

    void work() {
        for (;;) {
            std::size_t i;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (!stopping_ && next_ < jobs_.size() && next_ >= taken_ + window_) {
                    ++idleWorkers_;
                    room_.wait(lock, [&] { return stopping_ || halfFree(); });
                    --idleWorkers_;
                }
                if (stopping_ || next_ >= jobs_.size()) return;
                i = next_++;
            }
            Slot slot;
            try {
                slot.result.emplace(jobs_[i]());
            } catch (...) {
                slot.error = std::current_exception();
            }
            slot.ready = true;
            bool wake;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                slots_[i] = std::move(slot);
                wake = consumerWaits_;
            }
            if (wake) done_.notify_one();
        }
    }

    std::vector<std::function<Result()>> jobs_;
    std::vector<Slot> slots_;
    std::size_t window_;
    std::mutex mutex_;
    std::condition_variable room_, done_;
    std::size_t next_ = 0;   // the next job a worker starts
    std::size_t taken_ = 0;  // the jobs the consumer has taken
    bool stopping_ = false;
    bool consumerWaits_ = false;
    int idleWorkers_ = 0;
    std::vector<std::thread> workers_;  // last: they start once everything above is made
};

}  // namespace yax
