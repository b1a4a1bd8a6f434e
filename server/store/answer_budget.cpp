/*
 * Counts answer bytes in one atomic total against a fixed bound. add() counts without refusing,
 * while reserve() takes only what fits, calling the makeRoom hook once and then sleeping until a
 * release() or the deadline. A CallAnswers scope collects the bytes kept on its thread and
 * releases them when it ends.
 */
#include "server/store/answer_budget.h"

namespace server::store {

bool AnswerBudget::add(std::uint64_t bytes) { return held_.fetch_add(bytes) + bytes > limit_; }

void AnswerBudget::release(std::uint64_t bytes)
{
    if (bytes == 0) return;
    held_.fetch_sub(bytes);
    // reserve() raises waiting_ before it tries again, so either this load sees the waiter or that
    // try sees the freed bytes.
    if (waiting_.load() == 0) return;
    std::lock_guard lock(mutex_);
    freed_.notify_all();
}

bool AnswerBudget::tryTake(std::uint64_t bytes)
{
    std::uint64_t now = held_.load();
    while (now + bytes <= limit_)
        if (held_.compare_exchange_weak(now, now + bytes)) return true;
    return false;
}

bool AnswerBudget::reserve(std::uint64_t bytes, std::chrono::milliseconds wait)
{
    if (tryTake(bytes)) return true;
    std::function<void(std::uint64_t)> makeRoom;
    {
        std::lock_guard lock(mutex_);
        makeRoom = makeRoom_;
    }
    if (makeRoom) makeRoom(bytes);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock lock(mutex_);
    ++waiting_;
    bool taken = false;
    while (!(taken = tryTake(bytes)) && freed_.wait_until(lock, deadline) != std::cv_status::timeout) {
    }
    if (!taken) taken = tryTake(bytes);
    --waiting_;
    return taken;
}

void AnswerBudget::setMakeRoom(std::function<void(std::uint64_t)> makeRoom)
{
    std::lock_guard lock(mutex_);
    makeRoom_ = std::move(makeRoom);
}

namespace {
thread_local CallAnswers* tlCallAnswers = nullptr;
} // namespace

CallAnswers::CallAnswers() : previous_(tlCallAnswers) { tlCallAnswers = this; }

CallAnswers::~CallAnswers()
{
    tlCallAnswers = previous_;
    if (budget_) budget_->release(bytes_);
}

bool CallAnswers::keep(AnswerBudget* budget, std::uint64_t bytes)
{
    CallAnswers* scope = tlCallAnswers;
    // A scope releases to one budget only; on false the bytes stay the caller's to release.
    if (!scope || (scope->budget_ && scope->budget_ != budget)) return false;
    scope->budget_ = budget;
    scope->bytes_ += bytes;
    return true;
}

} // namespace server::store
