#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bramble {

class Database;

// One language's version of a poll: the question and its three answers.
struct PollText {
    std::string question;
    std::array<std::string, 3> answers;
};

struct Poll {
    std::int64_t id = 0;
    std::int64_t created = 0;
    PollText cy; // Welsh: votes are counted and submitted by these labels
    PollText en;
};

// The weekly poll: the newest poll is the current one; votes belong to one poll.
class PollStore {
public:
    explicit PollStore(Database &db);

    std::optional<Poll> current();
    // Makes a new current poll (its count starts at zero). Returns its id.
    std::int64_t set(const PollText &cy, const PollText &en);

    // What became of one vote (VoteWriter stores them): a vote counts when its label equals one
    // of the current poll's Welsh labels (the first equal one, as the app counts).
    enum class VoteResult { Stored, UnknownAnswer, NoPoll, TooMany };
    // The counts of answers 1 to 3 (kept by the database as votes are stored).
    std::array<std::int64_t, 3> results(std::int64_t pollId);

    // The polls before the current one, newest first, with their final counts.
    struct Past {
        Poll poll;
        std::array<std::int64_t, 3> counts{0, 0, 0};
    };
    std::vector<Past> history(int limit = 20);

    // Both languages as the app needs them: each fit, and the three Welsh answers distinct (the
    // app counts a vote for the first Welsh answer equal to it, so a repeated one never counts).
    enum class Problem { None, Empty, TooLong, NotText, WelshRepeated };
    struct Check {
        Problem problem = Problem::None;
        std::string field; // "cy_question", "cy_answer1", ... "en_answer3"
        std::string message;
    };
    static Check checkPoll(const PollText &cy, const PollText &en);

private:
    Database &db_;
};

} // namespace bramble
