/*
 * Prints text to stdout as UTF-8 lines.
 */
#include "Log.h"

#include <cstdio>

void Log::line(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    // Without this, an abort could lose buffered lines.
    std::fflush(stdout);
}
