#pragma once

#include "platform/DisplayObject.h"

// Shown instead of an endless launch image when a file the app ships is missing or cannot be
// read: a plain, bilingual message naming the file. It needs no asset library, since those
// may be what is missing.
class StartupErrorScreen : public DisplayObject
{
    Q_OBJECT
public:
    StartupErrorScreen(const QString &file, double width, double height, QGraphicsItem *parent = nullptr);

    const QString &file() const { return m_file; }
    QString text() const;

    static QString welshText(const QString &file);
    static QString englishText(const QString &file);

private:
    QString m_file;
};
