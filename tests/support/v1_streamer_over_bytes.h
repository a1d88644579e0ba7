#pragma once

// Version-1 streamers over bytes a test built, so that one record or block can be read
// without a whole show file around it. The bytes go behind a file header of the given
// version into a file of a private temporary folder, and the version is read, so the
// streamer stands where the first record begins. Header-only: it needs the show reader,
// which the support library does not link.
//
//     V1Test::StreamerOverBytes s(body);          // one streamer over a ShowBytes body
//     record.load(*s, nullptr);
//     EXPECT_TRUE(s.atEnd());
//
//     V1Test::StreamerOverBytes files;            // several streamers, one folder
//     auto first = files.open(454, bytes);
//     auto second = files.open(otherBody);        // a ShowBytes carries its version
//
// loadAll, loadError and errorOf below cover the usual checks of one record.

#include "legacy_show/show/show_streamer.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <stdexcept>
#include <string>

namespace V1Test {

class StreamerOverBytes
{
public:
    StreamerOverBytes() = default;
    // Opens the streamer that operator* and atEnd answer for.
    explicit StreamerOverBytes(const ShowBytes &body) : m_current(open(body)) {}
    StreamerOverBytes(const StreamerOverBytes &) = delete;
    StreamerOverBytes &operator=(const StreamerOverBytes &) = delete;

    // A new streamer over the body, behind a header of the version; fileName names the file
    // (after a running number), which some readers look at.
    std::unique_ptr<Zith::ShowStreamer> open(uint16_t version, const std::string &body,
                                             const std::string &fileName = "show.kop")
    {
        ShowBytes header(version);
        header.u16(headerMarker).u32(genericMagic).u16(headerMarker).u16(version);
        auto s = openFile(file(header.data() + body, fileName));
        EXPECT_EQ(version, s->readVersion());
        return s;
    }
    std::unique_ptr<Zith::ShowStreamer> open(const ShowBytes &body)
    {
        return open(body.version(), body.data());
    }

    // Writes the bytes as they are into a new file of the folder; answers its path.
    std::string file(const std::string &bytes, const std::string &fileName = "show.kop")
    {
        const std::string path = folder() + "/" + std::to_string(++m_files) + "_" + fileName;
        EXPECT_TRUE(writeFile(path, bytes)) << path;
        m_lastPath = path;
        return path;
    }
    // A streamer opened on a file, before its version word.
    static std::unique_ptr<Zith::ShowStreamer> openFile(const std::string &path,
                                                        uint32_t magic = 0x8484)
    {
        auto s = std::make_unique<Zith::ShowStreamer>(magic);
        EXPECT_TRUE(s->open(path, Zith::ShowStreamer::BINARY_IN)) << path;
        return s;
    }

    std::string folder() const { return m_dir.path().toStdString(); }
    // The file written last.
    const std::string &path() const { return m_lastPath; }

    // The streamer the constructor opened.
    Zith::ShowStreamer &operator*() { return *m_current; }
    Zith::ShowStreamer *operator->() { return m_current.get(); }
    bool atEnd() const { return m_current->bytesLeft() == 0; }

private:
    QTemporaryDir m_dir;
    int m_files = 0;
    std::string m_lastPath;
    std::unique_ptr<Zith::ShowStreamer> m_current;
};

// The text of the runtime error f throws, or "no error".
template <class F>
std::string errorOf(F &&f)
{
    try {
        f();
    } catch (const std::runtime_error &e) {
        return e.what();
    }
    return "no error";
}

// Loads one record of type Record from the bytes and checks that it used all of them.
template <class Record>
void loadAll(const ShowBytes &body, Record &record)
{
    StreamerOverBytes s(body);
    record.load(*s, nullptr);
    EXPECT_TRUE(s.atEnd()) << "bytes left after the record";
}

// The message of the runtime error that loading the record throws, or "no error".
template <class Record>
std::string loadError(const ShowBytes &body, Record &record)
{
    StreamerOverBytes s(body);
    return errorOf([&] { record.load(*s, nullptr); });
}

} // namespace V1Test
