/*
 * Cuts a class name after its last colon: "a::Menu" gives "Menu", while "Menu" stays whole because
 * -1 + 1 is 0.
 */
#include "ScreenClass.h"

QString ScreenClass::unqualified(const char *qualifiedName)
{
    const QString full = QString::fromLatin1(qualifiedName);
    return full.mid(full.lastIndexOf(QLatin1Char(':')) + 1);
}

QString ScreenClass::name() const
{
    return meta ? unqualified(meta->className()) : QString();
}
