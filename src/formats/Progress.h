// Progress of a long write, reported by the writer and shown by whoever called it.
#pragma once

#include <string>

namespace yax {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void start(const std::string& caption, int maximum) = 0;
    virtual void step(int position) = 0;
    virtual void end() = 0;
};

// Starts the progress of a write and ends it however the write ends (no progress: nothing).
class ProgressScope {
public:
    ProgressScope(Progress* progress, const std::string& caption, int maximum) : progress_(progress) {
        if (progress_) progress_->start(caption, maximum);
    }
    ~ProgressScope() {
        if (!progress_) return;
        try {
            progress_->end();
        } catch (...) {
        }
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    bool active() const { return progress_ != nullptr; }
    // Called after the data before this point has been written, so the gauge tells the truth.
    void step(int position) { progress_->step(position); }

private:
    Progress* progress_;
};

}  // namespace yax
