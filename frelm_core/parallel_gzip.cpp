#include "frelm_core/parallel_gzip.h"

#include <zlib.h>

#include <algorithm>
#include <thread>

namespace {

constexpr std::size_t WindowSize = 32768;

// One block as raw deflate data. A block that is not the last ends with an empty stored
// block, which leaves it on a byte boundary so that the next block's data can follow.
ParallelGzipWriter::Piece deflateBlock(const std::string &input, const std::string &dictionary,
                                       int level, bool last)
{
    ParallelGzipWriter::Piece piece;
    piece.length = input.size();
    piece.crc = static_cast<std::uint32_t>(crc32_z(
        crc32_z(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(input.data()), input.size()));
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return piece;
    bool ok = dictionary.empty()
              || deflateSetDictionary(&stream, reinterpret_cast<const Bytef *>(dictionary.data()),
                                      static_cast<uInt>(dictionary.size()))
                     == Z_OK;
    // Room for the worst case plus the flush marker; grown should it still run out.
    piece.deflated.resize(deflateBound(&stream, static_cast<uLong>(input.size())) + 64);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    std::size_t produced = 0;
    while (ok) {
        stream.next_out = reinterpret_cast<Bytef *>(&piece.deflated[produced]);
        stream.avail_out = static_cast<uInt>(piece.deflated.size() - produced);
        const int status = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
        produced = piece.deflated.size() - stream.avail_out;
        if (status == Z_STREAM_ERROR) {
            ok = false;
        } else if (last ? status == Z_STREAM_END : stream.avail_out != 0) {
            break;
        } else {
            piece.deflated.resize(piece.deflated.size() * 2);
        }
    }
    deflateEnd(&stream);
    piece.deflated.resize(produced);
    piece.ok = ok;
    return piece;
}

void putLittleEndian(unsigned char *to, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        to[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

ParallelGzipWriter::ParallelGzipWriter(Sink sink, int level, unsigned threads,
                                       std::size_t blockSize)
    : m_sink(std::move(sink)),
      m_level(level),
      m_blockSize(std::max<std::size_t>(blockSize, 1))
{
    // Past a handful of cores the disk, not the compression, sets the pace; the cap also
    // bounds the memory the blocks under way take.
    if (threads == 0)
        threads = std::min(16u, std::max(1u, std::thread::hardware_concurrency()));
    m_threaded = threads > 1;
    // Enough blocks under way to keep every core busy while the oldest is written.
    m_inFlightLimit = m_threaded ? 2 * std::size_t(threads) : 1;
    m_block.reserve(m_blockSize);
}

ParallelGzipWriter::~ParallelGzipWriter()
{
    // Blocks still under way are waited for by their futures; their output is dropped.
}

bool ParallelGzipWriter::write(const void *data, std::size_t length)
{
    if (m_finished)
        m_failed = true;
    const char *bytes = static_cast<const char *>(data);
    try {
        while (length > 0 && !m_failed) {
            const std::size_t piece = std::min(length, m_blockSize - m_block.size());
            m_block.append(bytes, piece);
            bytes += piece;
            length -= piece;
            if (m_block.size() == m_blockSize)
                submit(false);
        }
    } catch (const std::exception &) {
        // Out of memory, or a sink that threw: the writer is called from C code, so nothing
        // may leave it but the failure.
        m_failed = true;
    }
    return !m_failed;
}

bool ParallelGzipWriter::finish()
{
    if (m_finished)
        return !m_failed;
    m_finished = true;
    try {
        if (!m_failed)
            submit(true);
        while (!m_inFlight.empty())
            writeOldest();
        if (!m_failed) {
            unsigned char trailer[8];
            putLittleEndian(trailer, m_crc);
            putLittleEndian(trailer + 4, static_cast<std::uint32_t>(m_length));
            emit(reinterpret_cast<const char *>(trailer), sizeof trailer);
        }
    } catch (const std::exception &) {
        m_failed = true;
        m_inFlight.clear(); // the blocks still under way are waited for and dropped
    }
    return !m_failed;
}

void ParallelGzipWriter::submit(bool last)
{
    while (m_inFlight.size() >= m_inFlightLimit && !m_failed)
        writeOldest();
    if (m_failed)
        return;
    std::string block;
    block.swap(m_block);
    std::string dictionary = m_dictionary;
    const std::size_t keep = std::min(block.size(), WindowSize);
    m_dictionary.assign(block, block.size() - keep, keep);
    m_block.reserve(m_blockSize);
    const int level = m_level;
    auto job = [block = std::move(block), dictionary = std::move(dictionary), level, last] {
        return deflateBlock(block, dictionary, level, last);
    };
    // One thread: the block is deflated when it is written, on the caller's thread. With
    // several, a block whose thread cannot be had is deflated that way too.
    const std::launch policy =
        m_threaded ? std::launch::async | std::launch::deferred : std::launch::deferred;
    m_inFlight.push_back(std::async(policy, std::move(job)));
}

void ParallelGzipWriter::writeOldest()
{
    std::future<Piece> oldest = std::move(m_inFlight.front());
    m_inFlight.pop_front();
    Piece piece;
    try {
        piece = oldest.get();
    } catch (const std::exception &) {
        piece.ok = false; // out of memory, or no thread to be had
    }
    if (!piece.ok) {
        m_failed = true;
        return;
    }
    m_crc = static_cast<std::uint32_t>(
        crc32_combine(m_crc, piece.crc, static_cast<z_off_t>(piece.length)));
    m_length += piece.length;
    emit(piece.deflated.data(), piece.deflated.size());
}

void ParallelGzipWriter::emit(const char *data, std::size_t length)
{
    if (m_failed)
        return;
    if (!m_headerWritten) {
        // Deflate, no name or time, written on Unix.
        static const char header[10] = {'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, 0, 3};
        m_headerWritten = true;
        if (!m_sink(header, sizeof header)) {
            m_failed = true;
            return;
        }
    }
    if (length > 0 && !m_sink(data, length))
        m_failed = true;
}
