#pragma once

#include "content/LibraryFile.h"

#include <QTextStream>

// Prints a library's symbols with their frames and named children (with their kinds); child
// clips drawn inline are listed under their parent, indented.
namespace LibraryLister {
void print(const LibraryData &library, QTextStream &out);
}
