/*
 * Gathers votes from request threads in a queue and stores them on one background thread, a batch
 * per transaction. submit() queues a vote under the mutex and wakes run(), which takes the whole
 * queue and hands it to write(); that settles each vote and reports it through its callback.
 * vote() is submit() with a wait on a future. The limiter and the refusal count are used on the
 * writer thread alone, so the mutex guards just the queue and the stopping flag.
 */
#include "VoteWriter.h"

#include "Database.h"
#include "Log.h"

#include <ctime>
#include <exception>
#include <future>
#include <memory>
#include <stdexcept>

namespace bramble {

// The thread starts in the initialiser list, so thread_ has to stay the last member declared:
// run() uses the mutex, the queue and the limiter at once.
VoteWriter::VoteWriter(Database &db, std::size_t votesPerMinute)
    : db_(db), limiter_(votesPerMinute, std::chrono::minutes(1)), votesPerMinute_(votesPerMinute),
      thread_([this] { run(); })
{
}

VoteWriter::~VoteWriter() { stop(); }

PollStore::VoteResult VoteWriter::vote(std::string welshLabel, std::string client)
{
    // Shared because std::function needs a copyable callable and a std::promise can only be moved.
    auto result = std::make_shared<std::promise<PollStore::VoteResult>>();
    auto future = result->get_future();
    submit(std::move(welshLabel), std::move(client), [result](PollStore::VoteResult r, std::exception_ptr error) {
        if (error)
            result->set_exception(error);
        else
            result->set_value(r);
    });
    return future.get();
}

void VoteWriter::submit(std::string welshLabel, std::string client, Done done)
{
    {
        std::lock_guard lock(mutex_);
        // Refused under the same lock that stop() sets the flag with, so no vote can join the
        // queue after the writer has seen it empty and left.
        if (stopping_)
            throw std::runtime_error("the vote writer has stopped");
        queue_.push_back({std::move(welshLabel), std::move(client), std::move(done)});
    }
    cv_.notify_one();
}

void VoteWriter::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_one();
    if (thread_.joinable())
        thread_.join();
}

void VoteWriter::run()
{
    std::vector<Pending> batch;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [this] { return !queue_.empty() || stopping_; });
            // The queue is tested rather than the flag, so votes queued before stop() are still
            // written.
            if (queue_.empty())
                return; // stopping, nothing left
            // Swapping keeps the lock short: new votes can queue up while this batch is being
            // written.
            batch.swap(queue_);
        }
        write(batch);
        batch.clear();
    }
}

void VoteWriter::write(std::vector<Pending> &batch)
{
    std::vector<PollStore::VoteResult> results(batch.size(), PollStore::VoteResult::NoPoll);
    try {
        auto session = db_.session();
        session.transaction([&] {
            auto poll = session.prepare("SELECT id, cy_answer1, cy_answer2, cy_answer3 FROM polls ORDER BY id DESC LIMIT 1");
            if (!poll.step())
                return; // every vote: NoPoll
            const std::int64_t pollId = poll.integer(0);
            const std::string labels[3] = {poll.text(1), poll.text(2), poll.text(3)};
            auto insert = session.prepare("INSERT INTO votes (poll_id, choice, created) VALUES (?,?,?)");
            const auto now = static_cast<std::int64_t>(std::time(nullptr));
            for (std::size_t i = 0; i < batch.size(); ++i) {
                int choice = 0;
                // With labels "Yes", "No", "Yes", a vote for "Yes" stops at k = 0 and is stored as
                // choice 1, never 3.
                for (int k = 0; k < 3 && choice == 0; ++k)
                    if (labels[k] == batch[i].label)
                        choice = k + 1; // the first equal label, as the app counts
                if (choice == 0) {
                    results[i] = PollStore::VoteResult::UnknownAnswer;
                    continue;
                }
                // The poll's id is part of the key, so a new poll starts each client's count
                // afresh. Unknown labels were turned away above and use up none of the allowance.
                if (!limiter_.allow(batch[i].client + " " + std::to_string(pollId))) {
                    results[i] = PollStore::VoteResult::TooMany;
                    ++refused_;
                    continue;
                }
                insert.bind(1, pollId).bind(2, static_cast<std::int64_t>(choice)).bind(3, now);
                insert.run();
                insert.reset();
                results[i] = PollStore::VoteResult::Stored;
            }
        });
    } catch (...) {
        const auto error = std::current_exception();
        // The result passed here is only a filler; the error is what tells the caller that the
        // batch failed.
        for (auto &p : batch)
            p.done(PollStore::VoteResult::NoPoll, error);
        return;
    }
    for (std::size_t i = 0; i < batch.size(); ++i)
        batch[i].done(results[i], nullptr);
    logRefusals();
}

void VoteWriter::logRefusals()
{
    // One line a minute at most, however fast a client stuffs the poll.
    const auto now = RateLimiter::Clock::now();
    // The count is kept until a minute has passed, so the next line logged covers the refusals in
    // between.
    if (refused_ == 0 || now - lastRefusalLog_ < std::chrono::minutes(1))
        return;
    Log::line("Poll", std::to_string(refused_) + " votes refused: over " + std::to_string(votesPerMinute_) +
                          " from one client in a minute");
    refused_ = 0;
    lastRefusalLog_ = now;
}

} // namespace bramble
