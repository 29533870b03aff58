#pragma once
#include "RateLimiter.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bramble {

class StaffStore;

// Checks sign-in attempts one at a time on a thread of its own (each check is a deliberately
// slow Argon2id verification), and answers every attempt a fixed time after it arrived, so a
// wrong password, an unknown name and a right password all take as long. Failed attempts are
// limited per client and per name within a window; past a limit no password is checked.
class SignInGate {
public:
    using Clock = std::chrono::steady_clock;
    struct Limits {
        std::size_t perClient = 20;
        std::size_t perName = 10;
        Clock::duration window = std::chrono::minutes(15);
        Clock::duration answerAfter = std::chrono::seconds(1);
    };
    enum class Outcome { SignedIn, Refused, TooManyAttempts };
    // Runs on the gate's thread; `member` is the name as stored (for SignedIn).
    using Done = std::function<void(Outcome, const std::string &member)>;

    SignInGate(StaffStore &staff, Limits limits);
    ~SignInGate();
    SignInGate(const SignInGate &) = delete;
    SignInGate &operator=(const SignInGate &) = delete;

    void attempt(const std::string &client, const std::string &name, std::string password, Done done);
    // Answers what is waiting and ends the thread.
    void stop();

private:
    struct Job {
        std::string client;
        std::string name;
        std::string password;
        Done done;
        Clock::time_point due;
    };
    struct Answer {
        Clock::time_point due;
        Outcome outcome;
        std::string member;
        Done done;
    };
    void run();
    Answer check(Job &job);

    StaffStore &staff_;
    Limits limits_;
    RateLimiter byClient_;
    RateLimiter byName_;
    std::string decoy_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Job> jobs_;
    std::vector<Answer> answers_; // waiting for their time
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace bramble
