#pragma once

#include <QString>
#include <stdexcept>

// A piece of art that breaks the authoring conventions: names the file and the element.
class ArtError : public std::runtime_error
{
public:
    ArtError(const QString &file, const QString &element, const QString &what)
        : std::runtime_error((file + QStringLiteral(": ") + element + QStringLiteral(": ") + what).toStdString())
    {
    }
    explicit ArtError(const QString &what) : std::runtime_error(what.toStdString()) {}
};
