#pragma once

#include <array>
#include <cstdint>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "frelm_core/binary_stream.h"
#include "frelm_core/object_base.h"
#include "frelm_core/stream.h"
#include "project_store/archive/database.h"
#include "support/file_bytes.h"
#include "support/scratch_database.h"
#include "support/stream_bytes.h"

namespace FileTest {

// A stored class with a tag and one value, registered for the file tests.
class Record : public Archive::ObjectBase
{
public:
    static constexpr std::uint32_t Tag = 9001;

    explicit Record(std::int32_t v = 0) : value(v) {}
    void load(InStream &in) override
    {
        in >> value;
        seenObjectId = in.getOOBData(0);
        seenArrayId = in.getOOBData(1);
    }
    void save(OutStream &out) const override { out << value; }
    std::uint32_t getInstanceTag() const override { return Tag; }
    Archive::ObjectBase *clone() const override { return new Record(*this); }
    static std::uint32_t _getClassTag() { return Tag; }

    std::int32_t value;
    QVariant seenObjectId;
    QVariant seenArrayId;
};

inline Archive::ObjectPtr<Archive::ObjectBase> newRecord(std::int32_t value)
{
    return Archive::ObjectPtr<Archive::ObjectBase>(new Record(value));
}

inline std::int32_t valueOf(const Archive::PointerBase &handle)
{
    Archive::ConstObjectPtr<Record> record(handle);
    return record.hasObject() ? record->value : -1;
}

enum : std::uint32_t {
    RecordsArray = 1, // capacity 1000
    NeverSaved = 2,   // split 0x3FFFFFFF
    SmallArray = 4,   // capacity 3
};

// A database of test arrays with the project's suffixes and hidden file, made current.
class FileDatabase : public TestSupport::ScratchDatabase
{
public:
    explicit FileDatabase(std::uint32_t recordsOptions = 0x80000000u)
        : ScratchDatabase(rows(recordsOptions).data(), QStringLiteral("Files"))
    {}

private:
    static std::array<Archive::ArrayInitialiser, 4> rows(std::uint32_t recordsOptions)
    {
        return {{
            {RecordsArray, recordsOptions, QStringLiteral("records"), 1000},
            {NeverSaved, 0x80000000u | 0x3FFFFFFFu, QStringLiteral("scratch"), 100},
            {SmallArray, 0x80000000u, QStringLiteral("small"), 3},
            {0xFFFFFFFFu, 0, QString(), 0},
        }};
    }
};

inline std::uint32_t commitRecord(std::uint32_t dbId, std::int32_t value,
                                  std::uint32_t arrayId = RecordsArray,
                                  std::uint32_t wanted = 0xFFFFFFFFu)
{
    Archive::EditContext ctx(dbId);
    std::uint32_t objectId = wanted;
    Archive::addObject(arrayId, objectId, newRecord(value), dbId);
    ctx.commit();
    return objectId;
}

using TestFiles::readFile;
using TestFiles::writeFile;

// A binary array stream body (no file header) read from bytes.
using BytesIn = TestSupport::BinaryBytesIn;

// The bytes of a binary stream body written by `write`.
template <class Write>
QByteArray bytesOf(Write write)
{
    return TestSupport::binaryBytes(write);
}

// Hidden temporary files left in a folder (there should be none after any save).
inline QStringList leftoverTemporaries(const QString &folder)
{
    QStringList found;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : entries) {
        if (name.startsWith(QLatin1Char('.')) && name != QLatin1String(".quorvel_project"))
            found << name;
    }
    return found;
}

} // namespace FileTest
