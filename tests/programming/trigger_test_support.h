#pragma once

// Shared helpers of the trigger tests: the stream bytes of records and payloads, loading
// from bytes of a given archive version, and a project database for the defaults that
// name "the only" timeline, scene or DALI interface.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <string>

#include "frelm_core/binary_stream.h"
#include "frelm_core/byte_compare.h"
#include "frelm_core/object_base.h"
#include "frelm_core/text_stream.h"
#include "project_store/archive/database.h"
#include "project_store/schema/project_schema.h"
#include "support/qt_print.h"

namespace TriggerTest {

constexpr std::uint16_t CurrentVersion = 146;

// Bytes written by a body through a binary stream (no file header).
inline QByteArray bytesOf(const std::function<void(OutStream &)> &body)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BinaryOutStream out;
    out.version = CurrentVersion;
    out.setBuffer(buffer);
    body(out);
    out.close();
    return bytes;
}

template <class T>
QByteArray savedBytes(const T &record)
{
    return bytesOf([&](OutStream &out) { record.save(out); });
}

// Reads bytes of an archive version through a body, as the database would for the object
// objectId; fails the test when bytes are left over.
inline void readBytes(const QByteArray &bytes, std::uint16_t version,
                      const std::function<void(InStream &)> &body,
                      std::uint32_t objectId = 0xFFFFFFFFu)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    BinaryInStream in;
    in.setBuffer(buffer);
    in.version = version;
    if (objectId != 0xFFFFFFFFu)
        in.setOOBData(0, objectId);
    body(in);
    EXPECT_EQ(0, in.bytesLeft()) << "bytes left after the load";
}

template <class T>
T loadedFrom(const QByteArray &bytes, std::uint16_t version = CurrentVersion,
             std::uint32_t objectId = 0xFFFFFFFFu)
{
    T record;
    readBytes(
        bytes, version, [&](InStream &in) { record.load(in); }, objectId);
    return record;
}

// Saves an object in the text form and reads it back into `into`.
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
    in.readStartTag(object.getInstanceTag());
    into.load(in);
    in.readEndTag(object.getInstanceTag());
}

// A project database made current for the test's life.
class ScopedProject
{
public:
    ScopedProject()
        : id(Archive::initialiseDatabase(Quorvel::projectDatabaseInitialiser(), arrayInit))
    {
        Archive::setCurrentDatabase(id);
    }
    ~ScopedProject()
    {
        try {
            Archive::cleanupDatabase(id);
        } catch (...) {
        }
    }

    // Adds plain objects under these ids to an array.
    void add(std::uint32_t arrayId, std::initializer_list<std::uint32_t> ids)
    {
        Archive::EditContext context(id);
        for (std::uint32_t wanted : ids) {
            std::uint32_t objectId = wanted;
            Archive::addObject(arrayId, objectId,
                               Archive::ObjectPtr<Archive::ObjectBase>(new Plain), id);
        }
        context.commit();
    }

    std::uint32_t id;

private:
    class Plain : public Archive::ObjectBase
    {
    public:
        Archive::ObjectBase *clone() const override { return new Plain(*this); }
    };
};

// Hex of a 32-bit or 16-bit value as the binary stream writes it.
inline std::string hex32(std::uint32_t v)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

} // namespace TriggerTest
