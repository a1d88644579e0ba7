#pragma once

// Opens a version-1 show streamer over a body of bytes: the bytes are written behind a file
// header of the given version into a temporary file, and the version is read, so the
// streamer stands where the first record begins. Header-only: it needs the show reader,
// which the support library does not link.

#include "legacy_show/show/show_streamer.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace V1Test {

class StreamerOverBytes
{
public:
    std::unique_ptr<Zith::ShowStreamer> open(uint16_t version, const std::string &body,
                                             const std::string &fileName = "show.kop")
    {
        ShowBytes header(version);
        header.u16(headerMarker).u32(genericMagic).u16(headerMarker).u16(version);
        std::string path =
            m_dir.path().toStdString() + "/" + std::to_string(++m_files) + "_" + fileName;
        EXPECT_TRUE(writeFile(path, header.data() + body));
        auto s = std::make_unique<Zith::ShowStreamer>(0x8484);
        EXPECT_TRUE(s->open(path, Zith::ShowStreamer::BINARY_IN));
        EXPECT_EQ(version, s->readVersion());
        return s;
    }
    std::string folder() const { return m_dir.path().toStdString(); }

private:
    QTemporaryDir m_dir;
    int m_files = 0;
};

} // namespace V1Test
