#pragma once
#include "DeskRouter.h"
#include "DocumentStore.h"

#include <string>

namespace bramble {

class AuditLog;
class SessionStore;

// The app's documents: their numbers and kept versions, a new version uploaded, checked (the
// root-element check), shown as a line diff against the published one and then published,
// and rolling back to the version before (under a new, higher number).
class DocumentsPage {
public:
    DocumentsPage(DocumentStore &documents, SessionStore &sessions, AuditLog &audit);
    void routes(DeskRouter &router);

private:
    void show(DeskContext &ctx, HttpResponse &res);
    void upload(DeskContext &ctx, HttpResponse &res);
    void review(DeskContext &ctx, HttpResponse &res);
    void publish(DeskContext &ctx, HttpResponse &res);
    void cancel(DeskContext &ctx, HttpResponse &res);
    void confirmRollback(DeskContext &ctx, HttpResponse &res);
    void rollback(DeskContext &ctx, HttpResponse &res);

    std::string render(const DeskContext &ctx, const std::string &problemFor, const std::string &problem) const;
    std::string card(const DeskContext &ctx, const DocumentStore::Entry &entry, const std::string &problem) const;
    std::string refusalText(const DeskContext &ctx, const std::string &name, const DocumentStore::Refusal &r) const;
    bool known(const std::string &name) const;

    DocumentStore &documents_;
    SessionStore &sessions_;
    AuditLog &audit_;
};

} // namespace bramble
