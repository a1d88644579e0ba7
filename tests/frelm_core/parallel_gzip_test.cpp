#include "frelm_core/parallel_gzip.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <stdexcept>
#include <string>

namespace {

// The whole input of a gzip stream, or "<broken>" when zlib refuses it.
std::string gunzip(const std::string &compressed)
{
    z_stream stream{};
    if (inflateInit2(&stream, 16 + 15) != Z_OK)
        return "<broken>";
    std::string result;
    char out[65536];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(out);
        stream.avail_out = sizeof out;
        status = inflate(&stream, Z_NO_FLUSH);
        result.append(out, sizeof out - stream.avail_out);
    }
    // The stream must end exactly where the data ends, its checksum and length checked.
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? result : "<broken>";
}

// Text that compresses well, with repeats far apart, so that a block without the block
// before as its dictionary compresses visibly worse.
std::string showLikeText(std::size_t size)
{
    std::mt19937 random(7);
    std::string text;
    while (text.size() < size) {
        text += "fixture " + std::to_string(random() % 500) + " element "
                + std::to_string(random() % 3) + " universe " + std::to_string(random() % 64)
                + "\n";
    }
    text.resize(size);
    return text;
}

std::string noise(std::size_t size)
{
    std::mt19937 random(11);
    std::string bytes(size, '\0');
    for (char &byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

std::string compress(const std::string &input, unsigned threads, std::size_t blockSize,
                     std::size_t writeSize)
{
    std::string output;
    ParallelGzipWriter writer(
        [&](const char *data, std::size_t length) {
            output.append(data, length);
            return true;
        },
        6, threads, blockSize);
    for (std::size_t at = 0; at < input.size(); at += writeSize)
        EXPECT_TRUE(writer.write(input.data() + at, std::min(writeSize, input.size() - at)));
    EXPECT_TRUE(writer.finish());
    return output;
}

std::size_t oneThreadZlibSize(const std::string &input)
{
    uLongf size = compressBound(static_cast<uLong>(input.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef *>(&out[0]), &size,
              reinterpret_cast<const Bytef *>(input.data()), static_cast<uLong>(input.size()), 6);
    return size;
}

struct Case
{
    const char *name;
    std::string input;
    std::size_t blockSize;
    std::size_t writeSize;
};

TEST(ParallelGzipWriter, EveryInputComesBackWholeWhateverTheThreadsAndBlocks)
{
    const Case cases[] = {
        {"empty", "", 1000, 1},
        {"one byte", "x", 1000, 1},
        {"exactly one block", showLikeText(1000), 1000, 1000},
        {"one block and a byte", showLikeText(1001), 1000, 7},
        {"many blocks in small writes", showLikeText(200000), 4096, 333},
        {"many blocks in one write", showLikeText(200000), 4096, 200000},
        {"incompressible", noise(100000), 4096, 5000},
        {"the default block size", showLikeText(3 << 20), ParallelGzipWriter::DefaultBlockSize,
         65536},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string alone = compress(c.input, 1, c.blockSize, c.writeSize);
        const std::string shared = compress(c.input, 4, c.blockSize, c.writeSize);
        EXPECT_EQ(c.input, gunzip(alone));
        // The threads change when a block is deflated, never what it becomes.
        EXPECT_EQ(alone, shared);
    }
}

TEST(ParallelGzipWriter, BlocksCompressAsWellAsOneStreamDoes)
{
    // Each block is primed with the end of the block before; without that, small blocks of
    // this text would come out about a third larger.
    const std::string text = showLikeText(400000);
    const std::size_t parallel = compress(text, 4, 16384, 400000).size();
    EXPECT_LT(double(parallel), 1.03 * double(oneThreadZlibSize(text)) + 64);
}

TEST(ParallelGzipWriter, AFailingSinkFailsTheWriteAndTheFinish)
{
    for (const std::size_t failAt : {0u, 1u, 3u}) {
        SCOPED_TRACE(failAt);
        std::size_t calls = 0;
        ParallelGzipWriter writer([&](const char *, std::size_t) { return calls++ < failAt; }, 6, 2,
                                  1024);
        const std::string input = noise(20000);
        writer.write(input.data(), input.size());
        EXPECT_FALSE(writer.finish());
        // Nothing more is taken once it failed, and finishing again changes nothing.
        EXPECT_FALSE(writer.write("more", 4));
        EXPECT_FALSE(writer.finish());
    }
}

TEST(ParallelGzipWriter, ASinkThatThrowsIsAFailureNotAnEscape)
{
    // The writer is called from the archive library's C code: nothing may leave it.
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        ParallelGzipWriter writer(
            [](const char *, std::size_t) -> bool { throw std::runtime_error("disk gone"); }, 6,
            threads, 1024);
        const std::string input = noise(5000);
        bool written = true;
        EXPECT_NO_THROW(written = writer.write(input.data(), input.size()));
        bool finished = true;
        EXPECT_NO_THROW(finished = writer.finish());
        EXPECT_FALSE(written && finished);
        EXPECT_FALSE(finished);
    }
}

TEST(ParallelGzipWriter, WritingAfterTheFinishIsRefused)
{
    std::string output;
    ParallelGzipWriter writer([&](const char *data, std::size_t length) {
        output.append(data, length);
        return true;
    });
    ASSERT_TRUE(writer.write("abc", 3));
    ASSERT_TRUE(writer.finish());
    EXPECT_FALSE(writer.write("d", 1));
    EXPECT_EQ("abc", gunzip(output));
}

} // namespace
