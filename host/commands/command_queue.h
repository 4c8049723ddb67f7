#pragma once
// Native commands run one after another on one worker thread, in the order they were posted, so
// that a command takes effect before any command the page issued after it. The page's thread only
// posts and returns; each answer goes to the given reply, on the worker thread (out-of-turn
// commands aside).
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "host/commands/command_table.h"

namespace kaldeo::host {

class CommandQueue {
public:
    using Reply = std::function<void(std::string answer)>;
    using Preparation = std::function<Result<void>()>;

    // `prepare` runs on the worker before the first command: work the program's start need not wait
    // for, such as opening the database, done while the page loads. When it fails, every command
    // is answered with its error.
    explicit CommandQueue(const CommandTable& commands, Preparation prepare = {});
    CommandQueue(const CommandQueue&) = delete;
    CommandQueue& operator=(const CommandQueue&) = delete;
    // Runs what was already posted, then stops the worker.
    ~CommandQueue();

    // Commands of `table` are answered at once on the posting thread, beside the one at work: reads
    // that must not wait for it, such as how far a long command has got. Set before the first post;
    // their handlers must be safe to run on any thread.
    void answerOutOfTurn(const CommandTable& table) { outOfTurn_ = &table; }

    void post(std::string name, Json args, Reply reply);

private:
    struct Call {
        std::string name;
        Json args;
        Reply reply;
    };
    void work();

    const CommandTable& commands_;
    const CommandTable* outOfTurn_ = nullptr;
    Preparation prepare_;
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Call> calls_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace kaldeo::host
