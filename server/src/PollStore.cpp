#include "PollStore.h"

#include "Database.h"
#include "TextCodec.h"

#include <ctime>

namespace bramble {

PollStore::PollStore(Database &db) : db_(db) {}

std::optional<Poll> PollStore::current()
{
    auto session = db_.session();
    auto q = session.prepare("SELECT id, created, cy_question, cy_answer1, cy_answer2, cy_answer3, "
                         "en_question, en_answer1, en_answer2, en_answer3 FROM polls ORDER BY id DESC LIMIT 1");
    if (!q.step())
        return std::nullopt;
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

std::string PollStore::check(const PollText &text, std::string_view language)
{
    auto bad = [&](const std::string &what, const std::string &value) -> std::string {
        if (value.empty())
            return std::string(language) + " " + what + " is empty";
        if (value.size() > 500)
            return std::string(language) + " " + what + " is longer than 500 bytes";
        if (!TextCodec::isValidUtf8(value))
            return std::string(language) + " " + what + " is not UTF-8 text";
        if (TextCodec::hasControl(value))
            return std::string(language) + " " + what + " holds a control character or line break";
        return {};
    };
    if (auto why = bad("question", text.question); !why.empty())
        return why;
    for (int i = 0; i < 3; ++i)
        if (auto why = bad("answer " + std::to_string(i + 1), text.answers[i]); !why.empty())
            return why;
    return {};
}

} // namespace bramble
