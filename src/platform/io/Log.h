#pragma once

#include <QString>

// Diagnostic lines go to standard output as free text, "[ ClassName ] what happened".
// Never pass e-mail addresses, message texts or pictures here.
namespace Log {
void line(const QString &text);
}
