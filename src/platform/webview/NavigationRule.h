#pragma once

#include <QString>
#include <QUrl>

// Where a web view may go: the origin (scheme, host and port) of the first page it was told
// to load, and nowhere else. A frame may also start empty (about:blank, about:srcdoc), as it
// then takes its page's origin. Plain rules, apart from the engine.
class NavigationRule
{
public:
    NavigationRule() = default;
    explicit NavigationRule(const QUrl &page) { setOrigin(page); }

    // Confines to page's origin; a URL without a host (file:, data:) confines to nothing.
    void setOrigin(const QUrl &page);
    bool hasOrigin() const { return !m_host.isEmpty(); }
    // scheme://host:port, for diagnostic lines; empty without an origin.
    QString origin() const;

    // Whether url lies at the origin.
    bool isAtOrigin(const QUrl &url) const;
    // Whether a navigation to url may proceed.
    bool allows(const QUrl &url, bool isMainFrame) const;

    // scheme://host:port of a URL (the port written even when it is the scheme's own).
    static QString originOf(const QUrl &url);

private:
    QString m_scheme;
    QString m_host;
    int m_port = -1;
};
