#pragma once

#include "core/State.h"
#include "platform/io/Signal.h"
#include "platform/io/XmlLoader.h"

#include <QString>
#include <vector>

class HttpClient;
class XMLUpdate;

// The content update run at every start, before the settings load: fetches the server's
// versions list, compares it by position with the stored list, fetches each document whose
// number changed, up or down (one at a time, 0.1 s apart), into the cache, then stores the
// list. Never shown.
// `signal` fires once when it is over, whatever the outcome; any failure only ends it early.
class UpdateScreen : public State
{
    Q_OBJECT
public:
    static constexpr int PAUSE_MS = 100;
    // The whole update, versions list included, ends by then (on the Ticker); what is not
    // fetched keeps its old number and is tried at the next start.
    static constexpr int DEADLINE_MS = 8000;
    // The versions list is a few hundred bytes: a server silent this long ends the update.
    static constexpr int VERSIONS_FIRST_BYTE_MS = 4000;
    // Entries of the versions list acted on; the shipped list has 7.
    static constexpr int MAX_ENTRIES = 64;

    explicit UpdateScreen(HttpClient *http = nullptr, QGraphicsItem *parent = nullptr);
    ~UpdateScreen() override;

    // Starts the update; a second call does nothing.
    void init();
    bool isDone() const { return m_done; }

    // The names fetched (or tried), in order.
    QStringList updateList() const;
    int handledCount() const { return m_handled; }

    Signal<> signal;

private:
    struct Entry
    {
        int position;  // index in the fetched list
        QString name;
        bool fetched = false;
    };

    void versionsArrived(bool ok, const QByteArray &body, const QString &error);
    void compare();
    void fetchNext();
    void documentReady();
    void storeList();
    void finish();
    void deadlinePassed();

    static qint64 timestampOf(const pugi::xml_node &version);

    HttpClient *m_http;
    XMLUpdate *m_xmlUpdate;
    XmlDocument m_fetched;
    XmlDocument m_stored;
    std::vector<Entry> m_updates;
    int m_handled = 0;
    int m_versionsRequest = 0;
    bool m_started = false;
    bool m_done = false;
};
