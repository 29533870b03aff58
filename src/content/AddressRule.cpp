#include "AddressRule.h"

#include <QRegularExpression>

bool AddressRule::isValid(const QString &address)
{
    // Both cases spelled out rather than a case-insensitive match: under Unicode case folding
    // the Kelvin sign would pass for "k" and the long s for "s". No upper bound on the length.
    static const QRegularExpression rule(QStringLiteral(
        "\\A[a-zA-Z][a-zA-Z0-9_.\\-]+@[a-zA-Z0-9_][a-zA-Z0-9_.\\-]+\\.[a-zA-Z0-9_.\\-]*[a-zA-Z]{2}\\z"));
    return rule.match(address).hasMatch();
}
