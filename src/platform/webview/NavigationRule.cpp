/*
 * Decides by comparing normalised parts of URLs: scheme and host in lower case, and the port with
 * the default of http or https filled in. An https URL without a port therefore matches the same
 * host with 443 written out. An unset origin matches nothing.
 */
#include "NavigationRule.h"

namespace {

int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

} // namespace

void NavigationRule::setOrigin(const QUrl &page)
{
    m_scheme = page.scheme().toLower();
    m_host = page.host().toLower();
    m_port = portOf(page);
}

QString NavigationRule::origin() const
{
    if (!hasOrigin())
        return {};
    return QStringLiteral("%1://%2:%3").arg(m_scheme, m_host).arg(m_port);
}

QString NavigationRule::originOf(const QUrl &url)
{
    if (url.host().isEmpty())
        return url.scheme().toLower() + QLatin1Char(':');
    return QStringLiteral("%1://%2:%3").arg(url.scheme().toLower(), url.host().toLower()).arg(portOf(url));
}

bool NavigationRule::isAtOrigin(const QUrl &url) const
{
    return hasOrigin() && url.isValid() && url.scheme().toLower() == m_scheme && url.host().toLower() == m_host
           && portOf(url) == m_port;
}

bool NavigationRule::allows(const QUrl &url, bool isMainFrame) const
{
    if (isAtOrigin(url))
        return true;
    if (isMainFrame || url.scheme().toLower() != QLatin1String("about"))
        return false;
    // about:blank has no host, so its word is the path; about:blank?x is refused for its query.
    const QString path = url.path().toLower();
    return (path == QLatin1String("blank") || path == QLatin1String("srcdoc")) && !url.hasQuery();
}
