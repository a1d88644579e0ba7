#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>

#include "frelm_core/binary_stream.h"
#include "frelm_core/object_base.h"
#include "frelm_core/text_stream.h"
#include "project_store/archive/database.h"
#include "support/file_bytes.h"
#include "support/scratch_database.h"
#include "support/stream_bytes.h"

namespace ModelTest {

constexpr std::uint16_t CurrentVersion = 146;

// Bytes written by a body through a binary stream (no file header).
inline QByteArray binaryBytes(const std::function<void(OutStream &)> &body)
{
    return TestSupport::binaryBytes(body, CurrentVersion);
}

inline QByteArray savedBytes(const Archive::ObjectBase &object)
{
    return binaryBytes([&](OutStream &out) { object.save(out); });
}

// Loads an object from bytes of the given archive version, as the database would for the
// object `objectId` of array `arrayId`. Fails the test when bytes are left over.
inline void loadBytes(Archive::ObjectBase &object, const QByteArray &bytes, std::uint16_t version,
                      std::uint32_t arrayId = 0xFFFFFFFFu, std::uint32_t objectId = 0xFFFFFFFFu)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BinaryInStream in;
    in.setBuffer(buffer);
    in.version = version;
    if (objectId != 0xFFFFFFFFu)
        in.setOOBData(0, objectId);
    if (arrayId != 0xFFFFFFFFu)
        in.setOOBData(1, arrayId);
    object.load(in);
    EXPECT_EQ(0, in.bytesLeft()) << "bytes left after the load";
}

// Saves through the text format into a file and loads it back into `into`.
inline void textRoundTrip(const Archive::ObjectBase &object, Archive::ObjectBase &into)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("object.qorvt"));
    {
        TextOutStream out;
        out.version = CurrentVersion;
        out.open(path);
        out.writeStartTag(object.getInstanceTag(), true);
        object.save(out);
        out.writeEndTag(object.getInstanceTag());
        out.close();
    }
    TextInStream in;
    in.open(path, CurrentVersion);
    EXPECT_EQ(CurrentVersion, in.version);
    in.readStartTag(object.getInstanceTag());
    into.load(in);
    in.readEndTag(object.getInstanceTag());
}

// What an object saves comes back the same from its binary form, from its text form and
// through a clone, which has no object id.
template <class T>
void expectSameBytesAfterReloading(const T &object)
{
    const QByteArray bytes = savedBytes(object);
    T fromBinary;
    loadBytes(fromBinary, bytes, CurrentVersion);
    EXPECT_EQ(bytes, savedBytes(fromBinary)) << "binary form";
    T fromText;
    textRoundTrip(object, fromText);
    EXPECT_EQ(bytes, savedBytes(fromText)) << "text form";
    const std::unique_ptr<Archive::ObjectBase> copy(object.clone());
    EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
    EXPECT_EQ(bytes, savedBytes(*copy)) << "clone";
}

// A database with the arrays of a project that these records live in, made current.
class ScopedProjectDatabase : public TestSupport::ScratchDatabase
{
public:
    // Other arrays than these in `arrays`, a table ending with array id 0xFFFFFFFF.
    explicit ScopedProjectDatabase(const Archive::ArrayInitialiser *arrays = nullptr)
        : ScratchDatabase(arrays ? arrays : rows, QStringLiteral("ModelTest"))
    {}

private:
    static inline const Archive::ArrayInitialiser rows[] = {
        {0, 0x80000000u, QStringLiteral("misc"), 15},
        {7, 0x80000000u, QStringLiteral("media_clip"), 256},
        {23, 0x80000000u, QStringLiteral("layout"), 64},
        {27, 0x80000000u, QStringLiteral("interface_theme"), 40},
        {28, 0x80000000u, QStringLiteral("object_folder"), 256},
        {39, 0x80000000u, QStringLiteral("interface_font"), 160},
        {0xFFFFFFFFu, 0, QString(), 0},
    };
};

// Writes a file (making its folder) and answers its path.
inline QString writeFile(const QString &path, const QByteArray &content)
{
    EXPECT_TRUE(TestFiles::writeFile(path, content)) << path.toStdString();
    return path;
}

// Adds an object under a wanted id inside the caller's transaction.
template <class T>
std::uint32_t addAt(std::uint32_t arrayId, std::uint32_t wanted, T *object)
{
    std::uint32_t id = wanted;
    Archive::addObject(arrayId, id, Archive::ObjectPtr<Archive::ObjectBase>(object));
    return id;
}

} // namespace ModelTest
