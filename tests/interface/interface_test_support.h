#pragma once

#include "model/model_test_support.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "frelm_core/binary_stream.h"
#include "frelm_core/stream_containers.h"
#include "frelm_core/text_stream.h"

namespace InterfaceTest {

using ModelTest::binaryBytes;
using ModelTest::CurrentVersion;

// Reads bytes of the given archive version (0xFFFF: the newest layout) with a body; the
// test fails when bytes are left over.
inline void readBinary(const QByteArray &bytes, std::uint16_t version,
                       const std::function<void(InStream &)> &body)
{
    struct Reader : Archive::ObjectBase
    {
        explicit Reader(const std::function<void(InStream &)> &body) : body(body) {}
        void load(InStream &in) override { body(in); }
        const std::function<void(InStream &)> &body;
    } reader(body);
    ModelTest::loadBytes(reader, bytes, version);
}

// The binary form of a value record (no frame of its own), and its loading.
template <class T>
QByteArray valueBytes(const T &value)
{
    return binaryBytes([&](OutStream &out) { value.save(out); });
}

template <class T>
void loadValue(T &value, const QByteArray &bytes, std::uint16_t version = 0xFFFF)
{
    readBinary(bytes, version, [&](InStream &in) { value.load(in); });
}

// Writes through the text form into a file and reads it back with the second body.
inline void textRoundTrip(const std::function<void(OutStream &)> &write,
                          const std::function<void(InStream &)> &read)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("value.qorvt"));
    {
        TextOutStream out;
        out.version = CurrentVersion;
        out.open(path);
        write(out);
        out.close();
    }
    TextInStream in;
    in.open(path, CurrentVersion);
    read(in);
}

// A value record framed by its tag through the text form.
template <class T>
void textRoundTripValue(const T &value, T &into)
{
    textRoundTrip([&](OutStream &out) { writeObject(out, value); },
                  [&](InStream &in) { readObject(in, into); });
}

// Loads the object's bytes back through the binary form and through the text form into
// objects made by make, and expects each to save the same bytes again; so must a clone,
// which has no object id.
template <class T>
void expectRoundTripsInBothForms(
    const T &original,
    const std::function<std::unique_ptr<T>()> &make = [] { return std::make_unique<T>(); })
{
    const QByteArray bytes = ModelTest::savedBytes(original);
    for (const bool text : {false, true}) {
        const std::unique_ptr<T> loaded = make();
        if (text)
            ModelTest::textRoundTrip(original, *loaded);
        else
            ModelTest::loadBytes(*loaded, bytes, CurrentVersion);
        EXPECT_EQ(bytes, ModelTest::savedBytes(*loaded))
            << original.getInstanceTag() << (text ? " text form" : " binary form");
    }
    const std::unique_ptr<Archive::ObjectBase> copy(original.clone());
    EXPECT_EQ(0xFFFFFFFFu, copy->getObjectId());
    EXPECT_EQ(bytes, ModelTest::savedBytes(*copy)) << original.getInstanceTag() << " clone";
}

} // namespace InterfaceTest
