#pragma once

// A version-1 streamer positioned after the file version, over bytes a test built.

#include "legacy_show/show/show_streamer.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

class StreamerOverBytes
{
public:
    explicit StreamerOverBytes(const V1Test::ShowBytes &body) : m_streamer(0x8484)
    {
        V1Test::ShowBytes file(body.version());
        file.u16(V1Test::headerMarker)
            .u32(V1Test::genericMagic)
            .u16(V1Test::headerMarker)
            .u16(body.version());
        file.raw(body.data());
        const std::string path = m_dir.path().toStdString() + "/body.kop";
        EXPECT_TRUE(V1Test::writeFile(path, file.data()));
        EXPECT_TRUE(m_streamer.open(path, Zith::ShowStreamer::BINARY_IN));
        EXPECT_EQ(body.version(), m_streamer.readVersion());
    }

    Zith::ShowStreamer &operator*() { return m_streamer; }
    Zith::ShowStreamer *operator->() { return &m_streamer; }

private:
    QTemporaryDir m_dir;
    Zith::ShowStreamer m_streamer;
};

// Loads one record of type Record from the bytes and checks that it used all of them.
template <class Record>
void loadAll(const V1Test::ShowBytes &body, Record &record)
{
    StreamerOverBytes s(body);
    record.load(*s, nullptr);
    EXPECT_EQ(0u, s->bytesLeft()) << "bytes left after the record";
}

// The message of the runtime error that loading throws, or "no error".
template <class Record>
std::string loadError(const V1Test::ShowBytes &body, Record &record)
{
    StreamerOverBytes s(body);
    try {
        record.load(*s, nullptr);
    } catch (const std::runtime_error &e) {
        return e.what();
    }
    return "no error";
}
