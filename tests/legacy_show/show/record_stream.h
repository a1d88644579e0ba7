#pragma once

// Opens a version-1 streamer over a record's bytes, so that one record's load can be tested
// without a whole show file around it.

#include "legacy_show/show/show_streamer.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace V1Test {

class RecordStream
{
public:
    // A streamer positioned after the file header and version word of a file of this version.
    std::unique_ptr<Zith::ShowStreamer> open(const ShowBytes &body)
    {
        return open(body.version(), body.data());
    }

    std::unique_ptr<Zith::ShowStreamer> open(uint16_t version, const std::string &body)
    {
        ShowBytes b(version);
        b.u16(headerMarker).u32(genericMagic).u16(headerMarker).u16(version).raw(body);
        std::string path =
            m_dir.path().toStdString() + "/record" + std::to_string(++m_count) + ".kop";
        EXPECT_TRUE(writeFile(path, b.data()));
        auto s = std::make_unique<Zith::ShowStreamer>(0x8484);
        EXPECT_TRUE(s->open(path, Zith::ShowStreamer::BINARY_IN));
        EXPECT_EQ(version, s->readVersion());
        return s;
    }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

} // namespace V1Test
