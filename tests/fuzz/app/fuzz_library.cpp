// The asset library reader on any bytes: a damaged shipped library must be refused (the error
// screen follows), never read into tables the clips would index out of range.
#include "content/LibraryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<LibraryData> library = LibraryFile::read(bytes, &error);
    if (!library) {
        if (error.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    // What a clip looks up for each part on each of its frames.
    for (const SymbolDef &symbol : library->symbols) {
        if (symbol.frameCount < 1 || symbol.labels.size() != symbol.frameCount || symbol.stops.size() != symbol.frameCount)
            std::abort();
        for (const PartDef &part : symbol.parts) {
            if (part.firstFrame < 1 || part.lastFrame > symbol.frameCount)
                std::abort();
            (void)symbol.labels.at(part.firstFrame - 1);
            (void)symbol.stops.at(part.lastFrame - 1);
            if (part.kind == PartDef::Shape)
                (void)symbol.shapes.at(part.shape).bounds;
        }
    }
    // A library read back must write to the same library again.
    const std::optional<LibraryData> again = LibraryFile::read(LibraryFile::write(*library));
    if (!again || again->symbols.size() != library->symbols.size())
        std::abort();
    return 0;
}
