/*
 * Stores each poll as a row of polls and reads it back with its vote counts. The row with the
 * highest id is the current poll, so set replaces it just by inserting, and history is the rows
 * below it. Counts come from poll_counts, which no method here writes. checkPoll uses no database
 * and set does not call it, so a caller that wants its rules kept must check first.
 */
#include "PollStore.h"

#include "Database.h"
#include "TextCodec.h"

#include <ctime>
#include <tuple>

namespace bramble {

PollStore::PollStore(Database &db) : db_(db) {}

namespace {
// readPoll reads these by position, so the order here and the numbers there must change together.
constexpr const char *pollColumns = "id, created, cy_question, cy_answer1, cy_answer2, cy_answer3, "
                                    "en_question, en_answer1, en_answer2, en_answer3";

Poll readPoll(const SqlStatement &q)
{
    Poll poll;
    poll.id = q.integer(0);
    poll.created = q.integer(1);
    poll.cy.question = q.text(2);
    for (int i = 0; i < 3; ++i)
        poll.cy.answers[i] = q.text(3 + i);
    poll.en.question = q.text(6);
    for (int i = 0; i < 3; ++i)
        poll.en.answers[i] = q.text(7 + i);
    return poll;
}
} // namespace

std::optional<Poll> PollStore::current()
{
    auto session = db_.session();
    auto q = session.prepare(std::string("SELECT ") + pollColumns + " FROM polls ORDER BY id DESC LIMIT 1");
    if (!q.step())
        return std::nullopt;
    return readPoll(q);
}

std::vector<PollStore::Past> PollStore::history(int limit)
{
    auto session = db_.session();
    std::vector<Past> out;
    // With no polls MAX(id) is NULL, the comparison is never true and the history is empty; with a
    // single poll it is empty as well, since that one is current.
    auto q = session.prepare(std::string("SELECT ") + pollColumns +
                             " FROM polls WHERE id < (SELECT MAX(id) FROM polls) ORDER BY id DESC LIMIT ?");
    q.bind(1, static_cast<std::int64_t>(limit));
    while (q.step())
        out.push_back({readPoll(q), {0, 0, 0}});
    auto count = session.prepare("SELECT choice, votes FROM poll_counts WHERE poll_id = ?");
    for (auto &past : out) {
        count.bind(1, past.poll.id);
        while (count.step()) {
            const auto choice = count.integer(0);
            // choice runs from 1 to 3 and the array from 0, so choice 2 goes to counts[1]; another
            // number would index outside the array and is passed over.
            if (choice >= 1 && choice <= 3)
                past.counts[static_cast<std::size_t>(choice - 1)] = count.integer(1);
        }
        // The one statement serves every past poll, so it must be reset before the next id is
        // bound.
        count.reset();
    }
    return out;
}

std::int64_t PollStore::set(const PollText &cy, const PollText &en)
{
    auto session = db_.session();
    auto q = session.prepare("INSERT INTO polls (created, cy_question, cy_answer1, cy_answer2, cy_answer3, "
                         "en_question, en_answer1, en_answer2, en_answer3) VALUES (?,?,?,?,?,?,?,?,?)");
    q.bind(1, static_cast<std::int64_t>(std::time(nullptr)));
    q.bind(2, cy.question);
    for (int i = 0; i < 3; ++i)
        q.bind(3 + i, cy.answers[i]);
    q.bind(6, en.question);
    for (int i = 0; i < 3; ++i)
        q.bind(7 + i, en.answers[i]);
    q.run();
    return session.lastInsertId();
}

std::array<std::int64_t, 3> PollStore::results(std::int64_t pollId)
{
    auto session = db_.session();
    std::array<std::int64_t, 3> counts{0, 0, 0};
    auto q = session.prepare("SELECT choice, votes FROM poll_counts WHERE poll_id = ?");
    q.bind(1, pollId);
    while (q.step()) {
        const auto choice = q.integer(0);
        if (choice >= 1 && choice <= 3)
            counts[static_cast<std::size_t>(choice - 1)] = q.integer(1);
    }
    return counts;
}

// Returns the first problem found, going through Welsh and then English, question before answers;
// repeats are looked for last, when each text has passed on its own.
PollStore::Check PollStore::checkPoll(const PollText &cy, const PollText &en)
{
    auto one = [](const std::string &value, const std::string &field, const std::string &what) -> Check {
        if (value.empty())
            return {Problem::Empty, field, what + " is empty"};
        // size() counts bytes: 250 letters ŵ, two bytes each in UTF-8, just fit, and 251 do not.
        if (value.size() > 500)
            return {Problem::TooLong, field, what + " is longer than 500 bytes"};
        if (!TextCodec::isValidUtf8(value))
            return {Problem::NotText, field, what + " is not UTF-8 text"};
        if (TextCodec::hasControl(value))
            return {Problem::NotText, field, what + " holds a control character or line break"};
        return {};
    };
    for (const auto &[text, code, language] :
         {std::tuple{&cy, "cy", "Welsh"}, std::tuple{&en, "en", "English"}}) {
        if (auto c = one(text->question, std::string(code) + "_question", std::string(language) + " question");
            c.problem != Problem::None)
            return c;
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            if (auto c = one(text->answers[i], std::string(code) + "_answer" + n, std::string(language) + " answer " + n);
                c.problem != Problem::None)
                return c;
        }
    }
    // Compared byte for byte, Welsh only. For Ie, Na, Ie the pair i = 0, k = 2 matches, so the
    // later one, cy_answer3, is named as the field.
    for (int i = 0; i < 3; ++i)
        for (int k = i + 1; k < 3; ++k)
            if (cy.answers[i] == cy.answers[k])
                return {Problem::WelshRepeated, "cy_answer" + std::to_string(k + 1),
                        "Welsh answers " + std::to_string(i + 1) + " and " + std::to_string(k + 1) +
                            " are the same; the app counts votes by the Welsh answers, so each must differ"};
    return {};
}

} // namespace bramble
