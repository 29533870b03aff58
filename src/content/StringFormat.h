#pragma once

#include <QString>

namespace StringFormat {
// The last "/"-separated segment of path, cut before its first "." ("assets/Tracks.bal" gives
// "Tracks"; "a/b.c.d" gives "b").
QString filename(const QString &path);
}
