/*
 * Runs posted commands one at a time on a worker thread started by the constructor. post appends a
 * call to the deque under the mutex and wakes the worker, which takes calls from the front and
 * replies with the table's answer. The destructor sets stopping_ and joins, and the worker empties
 * the deque before it returns.
 */
#include "host/commands/command_queue.h"

namespace kaldeo::host {

// worker_ is declared last, so the table, preparation, mutex, deque and flag all exist before the
// thread starts running work().
CommandQueue::CommandQueue(const CommandTable& commands, Preparation prepare)
    : commands_(commands), prepare_(std::move(prepare)), worker_([this] { work(); }) {}

CommandQueue::~CommandQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    posted_.notify_one();
    worker_.join();
}

void CommandQueue::post(std::string name, Json args, Reply reply) {
    // Out-of-turn commands skip the deque and are answered at once on the posting thread, even
    // while the worker is busy with a long call.
    if (outOfTurn_ && outOfTurn_->has(name)) return reply(outOfTurn_->answer(name, std::move(args)));
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(Call{std::move(name), std::move(args), std::move(reply)});
    }
    posted_.notify_one();
}

void CommandQueue::work() {
    // A failed preparation is kept, and every later call is answered with its error message
    // without any handler running.
    std::optional<Error> unavailable;
    if (prepare_) {
        const Result<void> prepared = prepare_();
        if (!prepared.ok()) unavailable = prepared.error();
    }
    for (;;) {
        Call call;
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [this] { return stopping_ || !calls_.empty(); });
            // The deque is empty here only when stopping_ is set, so every call posted before
            // destruction is still answered.
            if (calls_.empty()) return;
            call = std::move(calls_.front());
            calls_.pop_front();
        }
        call.reply(unavailable ? dumpJson(Json{{"ok", false}, {"erreur", unavailable->message}}) : commands_.answer(call.name, std::move(call.args)));
    }
}

}  // namespace kaldeo::host
