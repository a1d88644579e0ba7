// The archive reader that bundles and packages go through.
#include "fuzz/entries/fuzz_entries.h"

#include <QBuffer>
#include <QStringList>

#include "frelm_core/file_archive.h"

namespace QmFuzz {

int fileArchive(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));

    // Listed, as the tool looks for the project file inside an archive bundle.
    QStringList names;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FileArchive archive;
        if (archive.open(FileArchive::Read, buffer, FileArchive::TarGz))
            archive.listContents(names);
    }
    // One entry by its name, as a single file is taken out of an archive.
    if (!names.isEmpty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FileArchive archive;
        if (archive.open(FileArchive::Read, buffer, FileArchive::TarGz))
            archive.readSingleEntry(names.first(), freshFolder(QStringLiteral("single")));
    }
    // Every entry, as bundles and packages are expanded.
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FileArchive archive;
        if (archive.open(FileArchive::Read, buffer, FileArchive::TarGz))
            archive.readContents(freshFolder(QStringLiteral("expanded")));
    }
    // The same bytes as a zip handed over by a reader function in blocks of up to 1000 bytes.
    {
        std::size_t offset = 0;
        FileArchive::Reader reader = [&](const void **block) -> unsigned long {
            const std::size_t length = std::min<std::size_t>(1000, size - offset);
            *block = data + offset;
            offset += length;
            return static_cast<unsigned long>(length);
        };
        FileArchive::readContents(freshFolder(QStringLiteral("zip")), reader, FileArchive::Zip);
    }
    return 0;
}

} // namespace QmFuzz
