#pragma once
#include "DeskRouter.h"
#include "PollStore.h"

#include <string>

namespace bramble {

class AuditLog;

// The poll: this week's question in both languages, its live results chart, the form for a
// new poll (checked as the app needs it) and the past polls with their final counts.
class PollPage {
public:
    PollPage(PollStore &polls, AuditLog &audit);
    void routes(DeskRouter &router);

private:
    void show(DeskContext &ctx, HttpResponse &res);
    void chart(DeskContext &ctx, HttpResponse &res);
    void start(DeskContext &ctx, HttpResponse &res);
    std::string render(const DeskContext &ctx, const PollStore::Check &problem) const;
    std::string currentCard(const DeskContext &ctx, const std::optional<Poll> &poll) const;
    std::string newPollCard(const DeskContext &ctx, const PollStore::Check &problem) const;
    std::string pastCard(const DeskContext &ctx) const;

    PollStore &polls_;
    AuditLog &audit_;
};

} // namespace bramble
