#pragma once
// How far the long command now running has got. The command worker writes it step by step; the
// page's progress query reads it from another thread while the command is still at work.
#include <cstddef>
#include <mutex>
#include <string>

#include "core/json_access.h"

namespace kaldeo::host::store {

class OperationProgress {
public:
    // A new step of the running command: its French label, how many units it counts (0 when the
    // step is not counted) and the units' short name when they are not things but sizes ("Mo").
    void step(std::string label, std::size_t total = 0, std::string unit = "");
    void advance(std::size_t done);
    // The command is over: the query answers {"enCours": false} again.
    void end();
    // {"enCours": false} or {"enCours": true, "etape": label, "fait": n, "total": n}, with
    // "unite" when the step has one.
    Json snapshot() const;

private:
    mutable std::mutex mutex_;
    bool running_ = false;
    std::string label_;
    std::size_t done_ = 0;
    std::size_t total_ = 0;
    std::string unit_;
};

// Ends the progress when the command leaves, whichever way it leaves.
class ProgressRun {
public:
    explicit ProgressRun(OperationProgress* progress) : progress_(progress) {}
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;
    ~ProgressRun() {
        if (progress_) progress_->end();
    }
    void step(std::string label, std::size_t total = 0, std::string unit = "") {
        if (progress_) progress_->step(std::move(label), total, std::move(unit));
    }
    void advance(std::size_t done) {
        if (progress_) progress_->advance(done);
    }

private:
    OperationProgress* progress_;
};

}  // namespace kaldeo::host::store
