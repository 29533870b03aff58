/*
 * Works on the string alone; a path without "/" counts as one segment.
 */
#include "StringFormat.h"

QString StringFormat::filename(const QString &path)
{
    const QString last = path.section(QLatin1Char('/'), -1);
    return last.section(QLatin1Char('.'), 0, 0);
}
