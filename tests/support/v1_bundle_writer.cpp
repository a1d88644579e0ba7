/*
 * Builds a version-1 bundle in memory. It writes a four-byte little-endian magic and header word,
 * then the entry count as decimal text or an override text, then each entry, and last the trailer.
 * Each entry is a start marker, a two-byte name length, the name, a four-byte data size, the data
 * and an end marker. Every setter stores one field and returns the writer, so calls chain. Nothing
 * is assembled until bytes() or writeTo() asks for it, and entries are written in the order they
 * were added.
 */
#include "support/v1_bundle_writer.h"

#include <QFile>

namespace TestSupport {

namespace {

// Writes the low `bytes` bytes of value, lowest first, and drops the higher bits: 0x12345 written
// with 2 bytes gives 45 23.
void appendLittleEndian(QByteArray &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray V1BundleWriter::startMarker()
{
    return QByteArray::fromHex("102030405060708090A0B0C0D0E0F000");
}

QByteArray V1BundleWriter::endMarker()
{
    return QByteArray::fromHex("112233445566778899AABBCCDDEEFF00");
}

V1BundleWriter &V1BundleWriter::setMagic(std::uint32_t magic)
{
    m_magic = magic;
    return *this;
}

V1BundleWriter &V1BundleWriter::setHeaderWord(std::uint32_t word)
{
    m_headerWord = word;
    return *this;
}

V1BundleWriter &V1BundleWriter::setCountText(const QByteArray &text)
{
    m_countSet = true;
    m_countText = text;
    return *this;
}

V1BundleWriter &V1BundleWriter::addEntry(const QByteArray &name, const QByteArray &data)
{
    Entry entry;
    entry.name = name;
    entry.data = data;
    return addEntry(entry);
}

V1BundleWriter &V1BundleWriter::addEntry(const Entry &entry)
{
    m_entries.push_back(entry);
    return *this;
}

V1BundleWriter &V1BundleWriter::setTrailer(const QByteArray &bytes)
{
    m_trailer = bytes;
    return *this;
}

QByteArray V1BundleWriter::entryBytes(const Entry &entry)
{
    QByteArray out;
    // A null override marker takes the default. An empty but non-null one writes no marker at all.
    out += entry.startMarker.isNull() ? startMarker() : entry.startMarker;
    // A negative override takes the real size. A given length is written as is, so 70000 written
    // in two bytes keeps only its low 16 bits, 4464.
    appendLittleEndian(out,
                       entry.nameLength < 0 ? std::uint64_t(entry.name.size())
                                            : std::uint64_t(entry.nameLength),
                       2);
    out += entry.name;
    appendLittleEndian(
        out, entry.dataSize < 0 ? std::uint64_t(entry.data.size()) : std::uint64_t(entry.dataSize),
        4);
    out += entry.data;
    out += entry.endMarker.isNull() ? endMarker() : entry.endMarker;
    return out;
}

QByteArray V1BundleWriter::bytes() const
{
    QByteArray out;
    appendLittleEndian(out, m_magic, 4);
    appendLittleEndian(out, m_headerWord, 4);
    // The count text has no length or terminator, so the first entry's marker follows it directly.
    out += m_countSet ? m_countText : QByteArray::number(qulonglong(m_entries.size()));
    for (const Entry &entry : m_entries)
        out += entryBytes(entry);
    out += m_trailer;
    return out;
}

bool V1BundleWriter::writeTo(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray data = bytes();
    // False on a short write or a failed flush, as well as when the file could not be opened.
    return file.write(data) == data.size() && file.flush();
}

} // namespace TestSupport
