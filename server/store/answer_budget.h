#pragma once
// The memory that answers may take at once: those being built (a query's rows) and those written to
// clients that have not taken them yet, so that clients which never read cannot make the server grow
// with their number.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace server::store {

class AnswerBudget {
public:
    explicit AnswerBudget(std::uint64_t bytes) : limit_(bytes) {}
    AnswerBudget(const AnswerBudget&) = delete;
    AnswerBudget& operator=(const AnswerBudget&) = delete;

    std::uint64_t limit() const { return limit_; }
    std::uint64_t held() const { return held_.load(); }
    // Counts `bytes` of an answer already made (one being written); true when the bound is passed now.
    bool add(std::uint64_t bytes);
    void release(std::uint64_t bytes);
    // Takes `bytes` more for an answer being built. Beyond the bound it asks for room (the transport
    // drops the readers that have waited longest) and waits for it at most `wait`; false when none came.
    bool reserve(std::uint64_t bytes, std::chrono::milliseconds wait);
    // What makes room for `bytes` more: called without any lock of the budget's held.
    void setMakeRoom(std::function<void(std::uint64_t bytes)> makeRoom);

private:
    bool tryTake(std::uint64_t bytes);

    const std::uint64_t limit_;
    std::atomic<std::uint64_t> held_{0};
    std::atomic<int> waiting_{0};
    std::mutex mutex_;
    std::condition_variable freed_;
    std::function<void(std::uint64_t)> makeRoom_;
};

// While it lives, the answers a call builds on this thread stay counted until the call is over (its
// answer is then counted as it is written): a query's rows are held by the answer after the query.
class CallAnswers {
public:
    CallAnswers();
    ~CallAnswers();
    CallAnswers(const CallAnswers&) = delete;
    CallAnswers& operator=(const CallAnswers&) = delete;
    // Keeps `bytes` taken from `budget` counted until the scope ends; false when the thread has no scope.
    static bool keep(AnswerBudget* budget, std::uint64_t bytes);

private:
    CallAnswers* previous_;
    AnswerBudget* budget_ = nullptr;
    std::uint64_t bytes_ = 0;
};

} // namespace server::store
