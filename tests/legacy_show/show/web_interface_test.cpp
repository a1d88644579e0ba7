/*
 * Tests loadWebFiles, which reads the custom web-interface file list into a WebFileMap keyed by
 * file name and leaves the stream at the web text that follows. Each row writes a list with the
 * test writer and loads it. It then reads the trailing text to prove the list was used up exactly,
 * and compares the resulting name-to-bytes map.
 */
#include "legacy_show/show/web_interface.h"
#include "support/v1_controller_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

TEST(CustomWebInterface, FilesAndText)
{
    struct Row
    {
        const char *what;
        uint16_t version;
        std::vector<std::pair<std::string, std::string>> files;
        std::map<std::string, std::string> expected;
    };
    // Names are matched case-sensitively, and a repeated name overwrites the earlier bytes.
    // Embedded zero bytes survive the load. The version-64 row uses the older layout with 16-bit
    // counts.
    const std::vector<Row> rows = {
        {"no files", 454, {}, {}},
        {"an empty file", 454, {{"index.html", ""}}, {{"index.html", ""}}},
        {"letter case makes two files",
         454,
         {{"a.js", "1"}, {"A.js", "22"}},
         {{"A.js", "22"}, {"a.js", "1"}}},
        {"a repeated name keeps the bytes read last",
         454,
         {{"x", "old"}, {"x", "new"}},
         {{"x", "new"}}},
        {"16-bit counts of old files",
         64,
         {{"p.png", std::string("\x89PNG\0", 5)}},
         {{"p.png", std::string("\x89PNG\0", 5)}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        V1Test::ShowBytes b(r.version);
        V1Test::writeWebFiles(b, r.files, "web text");
        V1Test::StreamerOverBytes s(b);
        Zith::WebFileMap files;
        Zith::loadWebFiles(*s, files);
        std::string webText;
        // Reading the text right after the list checks that loadWebFiles stopped exactly at the
        // list's end, in both layouts.
        s->readstring(webText);
        EXPECT_TRUE(s.atEnd());
        EXPECT_EQ(std::string("web text"), webText);
        std::map<std::string, std::string> got;
        for (const auto &f : files)
            got[f.first] = std::string(f.second.bytes.begin(), f.second.bytes.end());
        EXPECT_EQ(r.expected, got);
    }
}

TEST(CustomWebInterface, FileLengthBeyondTheFileIsReadError)
{
    V1Test::ShowBytes b(454);
    // One file named big.bin claims 0x40000000 bytes but only three follow, so the load must fail
    // rather than return a short file.
    b.count(1).str("big.bin").u32(0x40000000u).raw("xyz");
    V1Test::StreamerOverBytes s(b);
    Zith::WebFileMap files;
    EXPECT_EQ(std::string("Error reading/writing from file"),
              V1Test::errorOf([&] { Zith::loadWebFiles(*s, files); }));
}
