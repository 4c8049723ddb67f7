/*
 * Holds one command's progress behind one mutex, so the page's query thread always reads a label,
 * count and unit from the same step. Each step() starts its count again from zero.
 */
#include "host/store/operation_progress.h"

namespace kaldeo::host::store {

void OperationProgress::step(std::string label, std::size_t total, std::string unit) {
    std::lock_guard lock(mutex_);
    running_ = true;
    label_ = std::move(label);
    done_ = 0;
    total_ = total;
    unit_ = std::move(unit);
}

void OperationProgress::advance(std::size_t done) {
    std::lock_guard lock(mutex_);
    done_ = done;
}

void OperationProgress::end() {
    std::lock_guard lock(mutex_);
    running_ = false;
    label_.clear();
    done_ = total_ = 0;
    unit_.clear();
}

Json OperationProgress::snapshot() const {
    std::lock_guard lock(mutex_);
    // A finished or never started command answers with only the flag.
    if (!running_) return Json{{"enCours", false}};
    Json snapshot{{"enCours", true}, {"etape", label_}, {"fait", done_}, {"total", total_}};
    if (!unit_.empty()) snapshot["unite"] = unit_;
    return snapshot;
}

}  // namespace kaldeo::host::store
