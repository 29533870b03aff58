#pragma once
#include "DeskPage.h"
#include "DeskRouter.h"
#include "ProgrammeStore.h"

#include <string>

namespace bramble {

class AuditLog;

// "Photos for the programme" and "Messages for the programme": what children sent to the show,
// newest first, a page at a time, with the marks "on air" and "not for broadcast", opening one
// (which shows the sender's address and is written in the audit log) and deleting one.
class ProgrammePage {
public:
    ProgrammePage(ProgrammeStore::Kind kind, ProgrammeStore &store, AuditLog &audit);
    void routes(DeskRouter &router);

private:
    void list(DeskContext &ctx, HttpResponse &res);
    void openOne(DeskContext &ctx, HttpResponse &res);
    void picture(DeskContext &ctx, HttpResponse &res);
    void mark(DeskContext &ctx, HttpResponse &res);
    void remove(DeskContext &ctx, HttpResponse &res);

    std::string card(const DeskContext &ctx, const ProgrammeStore::Item &item, const std::string &back) const;
    std::string actions(const DeskContext &ctx, const ProgrammeStore::Item &item, const std::string &back,
                        bool withOpen) const;
    std::string filterBar(const DeskContext &ctx, ProgrammeStore::Filter filter) const;
    std::string itemName(const DeskContext &ctx, std::int64_t id) const;
    // The page a change returns to: a list of this kind, or the item's own page.
    std::string backPath(const DeskContext &ctx, std::int64_t id) const;

    bool photos() const { return kind_ == ProgrammeStore::Kind::Photos; }

    ProgrammeStore::Kind kind_;
    ProgrammeStore &store_;
    AuditLog &audit_;
    std::string base_;             // "photos" or "messages"
    DeskPage::Section section_;
    int pageSize_;
};

} // namespace bramble
