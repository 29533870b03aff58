/*
 * Looks up headers by scanning them in the order received, and recognises a multipart body by its
 * Content-Type.
 */
#include "HttpRequest.h"

#include <strings.h>

namespace bramble {

std::string HttpRequest::header(const std::string &name) const
{
    for (const auto &[key, value] : headers)
        if (::strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return {};
}

bool HttpRequest::isMultipart() const
{
    const std::string type = header("Content-Type");
    // Ten is the length of "multipart/", so every subtype fits.
    return ::strncasecmp(type.c_str(), "multipart/", 10) == 0;
}

} // namespace bramble
