#pragma once

// Opens a version-1 streamer over a file holding a header of the given version followed by the
// bytes a test built, so that a single record can be loaded directly.

#include "legacy_show/show/show_streamer.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <stdexcept>
#include <string>

namespace V1Test {

class RecordFile
{
public:
    // The file is written into the given folder (a temporary one when empty) as "show.kop".
    explicit RecordFile(const ShowBytes &body, const std::string &folder = std::string())
    {
        std::string dirPath = folder.empty() ? m_dir.path().toStdString() : folder;
        m_path = dirPath + "/show" + std::to_string(++s_counter) + ".kop";
        ShowBytes file(body.version());
        file.u16(0xFF33).u32(genericMagic).u16(0xFF33).u16(body.version()).raw(body.data());
        EXPECT_TRUE(writeFile(m_path, file.data()));
        m_streamer = std::make_unique<Zith::ShowStreamer>(0x8484);
        EXPECT_TRUE(m_streamer->open(m_path, Zith::ShowStreamer::BINARY_IN));
        EXPECT_EQ(body.version(), m_streamer->readVersion());
    }

    Zith::ShowStreamer &operator*() { return *m_streamer; }
    Zith::ShowStreamer *operator->() { return m_streamer.get(); }
    const std::string &path() const { return m_path; }
    std::string folder() const { return m_path.substr(0, m_path.rfind('/')); }
    bool atEnd() const { return m_streamer->bytesLeft() == 0; }

private:
    QTemporaryDir m_dir;
    std::string m_path;
    std::unique_ptr<Zith::ShowStreamer> m_streamer;
    static inline int s_counter = 0;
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

} // namespace V1Test
