#pragma once

// A test fixture around the one global version-1 show, as one conversion has it: the show is
// created before each test and destroyed after it, and a test fills it from bytes it wrote
// with the v1_*_writers. Header-only: it needs the show reader, which the support library
// does not link.
//
//     class TriggerShowLoad : public V1Test::GlobalShowTest {};
//
//     TEST_F(TriggerShowLoad, Something)
//     {
//         ASSERT_EQ(0u, loadShowBytes(showWithTriggers(454, {...})).code);
//         EXPECT_EQ(3u, show().triggers.count());
//     }

#include "frelm_core/hardware.h"
#include "frelm_core/progress.h"
#include "legacy_show/timeline/zith_show.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

namespace V1Test {

class GlobalShowTest : public ::testing::Test
{
protected:
    // The hardware type a conversion creates its show for.
    static constexpr HardwareType showHardwareType = HardwareType(9);

    void SetUp() override { Zith::LxCore::createShow(showHardwareType); }
    void TearDown() override
    {
        if (_gpShow)
            Zith::LxCore::destroyShow(true);
    }

    // Writes the bytes into a new file of the test's folder and loads it into the global
    // show with the brand magic; progress reports go to the handler when one is given.
    Zith::LoadResult loadShowBytes(const std::string &bytes, uint32_t magic = 0x8484,
                                   ProgressHandler *progress = nullptr,
                                   const std::string &fileName = "show.kop")
    {
        showPath = writeShowFile(bytes, fileName);
        ProgressHandler silent(nullptr, nullptr, nullptr);
        return Zith::LxCore::loadShow(showPath, magic, progress ? *progress : silent, false);
    }

    // Writes the bytes into a new file of the test's folder; answers its path.
    std::string writeShowFile(const std::string &bytes, const std::string &fileName = "show.kop")
    {
        const std::string path =
            folder.path().toStdString() + "/" + std::to_string(++m_files) + "_" + fileName;
        EXPECT_TRUE(writeFile(path, bytes)) << path;
        return path;
    }

    // A new empty global show in place of the old one, for a test that loads several files.
    static void recreateShow()
    {
        Zith::LxCore::destroyShow(true);
        Zith::LxCore::createShow(showHardwareType);
    }

    static Zith::ZithShow &show() { return *_gpShow; }

    QTemporaryDir folder;
    // The file loaded last.
    std::string showPath;

private:
    int m_files = 0;
};

} // namespace V1Test
