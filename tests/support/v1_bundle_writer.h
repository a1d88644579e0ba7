#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace TestSupport {

// Builds version-1 project bundles byte by byte, so that tests can make whole bundles and
// damaged ones. Every field of every entry can be replaced.
class V1BundleWriter
{
public:
    struct Entry
    {
        QByteArray name;
        QByteArray data;
        // Overrides: the stored name length and data size (default: the real ones) and the
        // markers (default: the standard 16 bytes).
        int nameLength = -1;
        std::int64_t dataSize = -1;
        QByteArray startMarker;
        QByteArray endMarker;
    };

    static QByteArray startMarker();
    static QByteArray endMarker();

    V1BundleWriter &setMagic(std::uint32_t magic);
    V1BundleWriter &setHeaderWord(std::uint32_t word);
    // The entry count as written (default: the number of entries, in decimal).
    V1BundleWriter &setCountText(const QByteArray &text);
    V1BundleWriter &addEntry(const QByteArray &name, const QByteArray &data);
    V1BundleWriter &addEntry(const Entry &entry);
    // Bytes appended after the last entry.
    V1BundleWriter &setTrailer(const QByteArray &bytes);

    QByteArray bytes() const;
    // Writes the bytes to a file; false when that fails.
    bool writeTo(const QString &path) const;

    static QByteArray entryBytes(const Entry &entry);

private:
    std::uint32_t m_magic = 0x0190BC62;
    std::uint32_t m_headerWord = 0;
    bool m_countSet = false;
    QByteArray m_countText;
    std::vector<Entry> m_entries;
    QByteArray m_trailer;
};

} // namespace TestSupport
