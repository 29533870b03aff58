#pragma once

#include "platform/display/DisplayObject.h"

// Shown instead of an endless launch image, or instead of a screen that could not be built: a
// plain, bilingual message naming the file that is missing or cannot be read, or the error
// that stopped the app. It needs no asset library, since those may be what is missing.
class StartupErrorScreen : public DisplayObject
{
    Q_OBJECT
public:
    enum class Cause { File, Fault };

    StartupErrorScreen(Cause cause, const QString &detail, double width, double height,
                       QGraphicsItem *parent = nullptr);

    Cause cause() const { return m_cause; }
    // The file, or the error's message.
    const QString &detail() const { return m_detail; }
    QString text() const;

    static QString welshText(Cause cause, const QString &detail);
    static QString englishText(Cause cause, const QString &detail);

private:
    Cause m_cause;
    QString m_detail;
};
