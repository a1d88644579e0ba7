#pragma once

#include <cstdio>
#include <string>

#include <QString>

// Hex of the stream forms of texts, for the byte tables of the text and font tests.
namespace TextHex {

// A QString as the binary stream writes it: the byte count, then UTF-16 big-endian; a null
// text is the count ffffffff alone.
inline std::string string(const QString &text)
{
    if (text.isNull())
        return "ffffffff ";
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08x ", unsigned(text.size() * 2));
    std::string hex = buffer;
    for (const QChar c : text) {
        std::snprintf(buffer, sizeof buffer, "%04x", unsigned(c.unicode()));
        hex += buffer;
    }
    return hex + " ";
}

} // namespace TextHex
