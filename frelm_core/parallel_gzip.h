#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <string>

// A gzip stream compressed on several cores. The input is cut into blocks, each block is
// deflated on its own thread with the end of the block before as its dictionary and ends
// on a byte boundary, and the pieces are written in order: one ordinary gzip member that
// any gzip reader takes, at the given level and very nearly the size one thread would give.
class ParallelGzipWriter
{
public:
    // Takes a piece of the compressed stream; false when it could not be written.
    using Sink = std::function<bool(const char *data, std::size_t length)>;

    // threads 0 takes the machine's cores, up to 16.
    explicit ParallelGzipWriter(Sink sink, int level = 6, unsigned threads = 0,
                                std::size_t blockSize = DefaultBlockSize);
    ~ParallelGzipWriter();

    ParallelGzipWriter(const ParallelGzipWriter &) = delete;
    ParallelGzipWriter &operator=(const ParallelGzipWriter &) = delete;

    // False once any compression or write has failed; later input is then dropped.
    bool write(const void *data, std::size_t length);
    // Compresses what is left and writes the trailer. False when anything failed.
    bool finish();

    static constexpr std::size_t DefaultBlockSize = std::size_t(1) << 19;

    struct Piece
    {
        std::string deflated;
        std::uint32_t crc = 0;
        std::size_t length = 0;
        bool ok = false;
    };

private:
    void submit(bool last);
    void writeOldest();
    void emit(const char *data, std::size_t length);

    Sink m_sink;
    int m_level;
    std::size_t m_blockSize;
    std::size_t m_inFlightLimit;
    bool m_threaded;
    std::string m_block;
    std::string m_dictionary; // the last 32 KiB of the block before
    std::deque<std::future<Piece>> m_inFlight;
    std::uint32_t m_crc = 0;
    std::uint64_t m_length = 0;
    bool m_headerWritten = false;
    bool m_finished = false;
    bool m_failed = false;
};
