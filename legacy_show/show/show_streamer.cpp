/*
 * Implements a buffered, checked reader and a plain writer for version-1 show files. open checks
 * the eight-byte header (marker word, magic, marker word) and learns the file size. Reads then go
 * through readBytes, which copies from a block in memory and falls back to readBytesFromFile to
 * fetch the next block or to go back after seek or peekU16. Every failure sets m_good false and
 * throws the same runtime error, so once one read fails, every later read fails too. Counts read
 * from the file are checked against the bytes left before callers allocate for them.
 */
#include "legacy_show/show/show_streamer.h"

#include "frelm_core/logging.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

namespace Zith {

namespace {
const char *const sourceName = "show/showthing";
}

ShowStreamer::ShowStreamer(uint32_t magic) : magic(magic) {}

ShowStreamer::~ShowStreamer()
{
    close();
}

void ShowStreamer::throwReadError()
{
    throw std::runtime_error(readWriteError);
}

void ShowStreamer::requireMode(StreamMode wanted) const
{
    // A wrong mode is a broken assumption of the caller, not a fault in the file, so it goes to
    // _gFatalError rather than being thrown as the read error.
    if (mode != wanted)
        _gFatalError(wanted == BINARY_IN ? "Assert: 'mode == BINARY_IN' is FALSE"
                                         : "Assert: 'mode == BINARY_OUT' is FALSE",
                     __LINE__, sourceName);
}

bool ShowStreamer::open(const std::string &filePath, StreamMode newMode)
{
    if (newMode != BINARY_IN && newMode != BINARY_OUT)
        throw std::logic_error("Unable to open stream, invalid mode");
    // Reopening first closes the previous file, which flushes it.
    if (m_file)
        close();
    mode = newMode;
    path = filePath;
    m_pos = 0;
    m_size = 0;
    // The block is set to start at position 0 with no bytes, so the first read finds the position
    // outside it and fetches from the file.
    dropBlock();
    m_file = std::fopen(filePath.c_str(), newMode == BINARY_IN ? "rb" : "wb");
    m_good = m_file != nullptr;
    if (!m_file)
        return false;
    if (newMode == BINARY_OUT) {
        writefileheader();
        return true;
    }
    // The size is taken once, here; bytesLeft, checkFits and seek all measure against it. A failed
    // seek or ftell leaves it 0, so every checked count then fails.
    if (std::fseek(m_file, 0, SEEK_END) == 0) {
        long end = std::ftell(m_file);
        m_size = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
    std::fseek(m_file, 0, SEEK_SET);
    // A header that is too short or carries the wrong magic closes the file, and open reports
    // false instead of throwing.
    if (!readfileheader()) {
        close();
        return false;
    }
    // readfileheader bypassed the block and set m_pos to 8, so the empty block moves to 8 as well;
    // the next read then finds m_pos equal to the block end and reads on without a seek.
    dropBlock(); // the file stands after the header
    return true;
}

void ShowStreamer::close()
{
    if (m_file) {
        // Flush and close failures only clear m_good; close itself does not throw, so the
        // destructor can call it.
        if (std::fflush(m_file) != 0)
            m_good = false;
        if (std::fclose(m_file) != 0)
            m_good = false;
        m_file = nullptr;
    }
    version = 0xFFFF;
    mode = CLOSED;
    path.clear();
}

void ShowStreamer::checkState() const
{
    if (!m_good || !m_file)
        throwReadError();
}

namespace {
// Each refill reads up to 65536 bytes.
constexpr size_t readBlockSize = size_t(1) << 16;
}

void ShowStreamer::dropBlock()
{
    m_blockStart = m_pos;
    m_blockLength = 0;
}

void ShowStreamer::readBytesFromFile(void *to, size_t n)
{
    requireMode(BINARY_IN);
    if (!m_good || !m_file)
        throwReadError();
    auto *out = static_cast<uint8_t *>(to);
    while (n > 0) {
        const uint64_t end = m_blockStart + m_blockLength;
        // Serve whatever part of the request lies in the block, then loop. For example, 100 bytes
        // requested with 40 left in the block copy 40, refill, then copy 60.
        if (m_pos >= m_blockStart && m_pos < end) {
            const size_t take = static_cast<size_t>(std::min<uint64_t>(n, end - m_pos));
            std::memcpy(out, m_block.get() + (m_pos - m_blockStart), take);
            out += take;
            n -= take;
            m_pos += take;
            continue;
        }
        // The position left the block (a look back across its start): the file goes there.
        if (m_pos != end && std::fseek(m_file, static_cast<long>(m_pos), SEEK_SET) != 0) {
            m_good = false;
            throwReadError();
        }
        // The buffer is allocated on first need and reused by every refill after that.
        if (!m_block)
            m_block.reset(new uint8_t[readBlockSize]);
        m_blockStart = m_pos;
        m_blockLength = std::fread(m_block.get(), 1, readBlockSize, m_file);
        // Zero bytes means end of file or an error; either way the stream turns bad, so a file
        // shorter than its records ends the load here.
        if (m_blockLength == 0) {
            m_good = false;
            throwReadError();
        }
    }
}

void ShowStreamer::skip(uint64_t n)
{
    // Checking against bytesLeft first makes an oversized skip fail at once instead of reading up
    // to the end.
    if (n > bytesLeft()) {
        m_good = false;
        throwReadError();
    }
    char buffer[256];
    while (n > 0) {
        // Skipped bytes are still read through the block, at most 256 at a time, into a scratch
        // buffer.
        size_t part = n > sizeof buffer ? sizeof buffer : static_cast<size_t>(n);
        readBytes(buffer, part);
        n -= part;
    }
}

void ShowStreamer::seek(uint64_t position)
{
    requireMode(BINARY_IN);
    // A position equal to the size is accepted; the next read from it then fails.
    if (!m_good || !m_file || position > m_size)
        throwReadError();
    // A position inside the block needs no file operation; any other is read from there.
    m_pos = position;
}

uint16_t ShowStreamer::peekU16()
{
    uint16_t value = readU16();
    // Stepping back works even if the read refilled the block. m_pos then lies before the block's
    // start, so readBytesFromFile seeks back to it.
    m_pos -= 2;
    return value;
}

float ShowStreamer::readFloat()
{
    uint32_t bits = readU32();
    float f;
    // The 32 bits from readU32 are taken as the float's bit pattern, after the same byte order
    // handling as any word.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

uint64_t ShowStreamer::bytesLeft() const
{
    // Clamped at zero so a position past the size never wraps around.
    return m_pos < m_size ? m_size - m_pos : 0;
}

void ShowStreamer::checkFits(uint64_t count, uint32_t bytesPerEntry) const
{
    // Both factors fit in 32 bits, so the 64-bit product cannot overflow; for example, 1000
    // entries of 4 bytes need 4000 bytes left.
    if (count * bytesPerEntry > bytesLeft())
        throwReadError();
}

uint32_t ShowStreamer::readCount()
{
    return version <= 97 ? readU16() : readU32();
}

uint32_t ShowStreamer::readCheckedCount(uint32_t bytesPerEntry)
{
    uint32_t count = readCount();
    checkFits(count, bytesPerEntry);
    return count;
}

// The count is always 16 bits, for blocks whose count width does not follow the file version.
uint32_t ShowStreamer::readCheckedU16Count(uint32_t bytesPerEntry)
{
    uint32_t count = readU16();
    checkFits(count, bytesPerEntry);
    return count;
}

bool ShowStreamer::readfileheader()
{
    uint8_t b[8];
    if (std::fread(b, 1, 8, m_file) != 8) {
        m_good = false;
        return false;
    }
    m_pos = 8;
    // The header is assembled little-endian by hand, before any version is known, through the same
    // optional swap as every other read.
    uint16_t first = swap16(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    uint32_t fileMagic = swap32(uint32_t(b[2]) | (uint32_t(b[3]) << 8) | (uint32_t(b[4]) << 16)
                                | (uint32_t(b[5]) << 24));
    uint16_t second = swap16(static_cast<uint16_t>(b[6] | (b[7] << 8)));
    // Files with the generic magic need no markers; a brand magic is trusted only with both.
    if (fileMagic == genericShowMagic)
        return true;
    return first == showFileMarker && second == showFileMarker && fileMagic == magic;
}

void ShowStreamer::writefileheader()
{
    writeU16(showFileMarker);
    writeU32(magic);
    writeU16(showFileMarker);
    checkState();
}

uint16_t ShowStreamer::readVersion()
{
    requireMode(BINARY_IN);
    // Kept so readCount, readutf8string and the record loads can branch on it through getVersion.
    version = readU16();
    return version;
}

void ShowStreamer::writeVersion()
{
    requireMode(BINARY_OUT);
    writeU16(version);
}

void ShowStreamer::readstring(std::string &s)
{
    // The length is checked at one byte per character before the resize, so a damaged length
    // cannot force a large allocation.
    uint32_t length = readCheckedCount(1);
    s.clear();
    s.resize(length);
    if (length)
        readBytes(&s[0], length);
}

void ShowStreamer::readwstring(std::wstring &s)
{
    uint32_t count = readCheckedCount(4);
    if (byteSwap)
        _gInternalError("Reading in a wstring with a byte swap in ShowStreamer.", __LINE__,
                        sourceName);
    s.clear();
    // The check above bounds this reserve: at 4 bytes per character, count is at most a quarter of
    // the bytes left.
    s.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        s.push_back(static_cast<wchar_t>(readU32()));
}

void ShowStreamer::readutf8string(Utf8String &s)
{
    if (version >= 10) {
        uint32_t count = readCheckedCount(1);
        std::string bytes(count, '\0');
        if (count)
            readBytes(&bytes[0], count);
        s = Utf8String(std::move(bytes));
        return;
    }
    // Files up to version 9 kept texts as wide strings.
    std::wstring wide;
    readwstring(wide);
    char buffer[100];
    // wcrtomb follows the process's current C locale, so one file can give different bytes under
    // different locales.
    std::mbstate_t state{};
    size_t used = 0;
    for (wchar_t wc : wide) {
        char mb[MB_LEN_MAX];
        size_t n = std::wcrtomb(mb, wc, &state);
        if (n == static_cast<size_t>(-1)) {
            // Not representable in the current locale: keep a placeholder and start afresh.
            state = std::mbstate_t{};
            mb[0] = '?';
            n = 1;
        }
        // The loop stops at the first zero character, or at the first character whose bytes would
        // take the total past 99, so no multibyte character is cut. For example, with 98 bytes
        // used, a 2-byte character ends the text.
        if (wc == 0 || used + n > sizeof buffer - 1)
            break;
        std::memcpy(buffer + used, mb, n);
        used += n;
    }
    s = Utf8String(buffer, static_cast<uint32_t>(used));
}

void ShowStreamer::readguid(GlobalUniqueId &id)
{
    uint8_t *data = id.getData();
    readBytes(data, 16);
    if (byteSwap) {
        // Each of the four 4-byte groups is reversed in place: bytes 0, 1, 2, 3 become 3, 2, 1, 0.
        for (int w = 0; w < 4; ++w) {
            std::swap(data[w * 4], data[w * 4 + 3]);
            std::swap(data[w * 4 + 1], data[w * 4 + 2]);
        }
    }
}

void ShowStreamer::checkReadMagic(uint16_t marker)
{
    requireMode(BINARY_IN);
    uint16_t found = readU16();
    // This error names the expected marker, but it is the same std::runtime_error type, so
    // loadShow reports it as ReadError.
    if (found != marker)
        throw std::runtime_error("Magic number doesn't match " + std::to_string(marker));
}

void ShowStreamer::writeBytes(const void *from, size_t n)
{
    requireMode(BINARY_OUT);
    // Write failures throw the same error text as read failures.
    if (!m_good || !m_file)
        throwReadError();
    if (n && std::fwrite(from, 1, n, m_file) != n) {
        m_good = false;
        throwReadError();
    }
    // m_pos counts the bytes written; writing does not use the block.
    m_pos += n;
}

void ShowStreamer::writeU8(uint8_t v)
{
    writeBytes(&v, 1);
}

void ShowStreamer::writeU16(uint16_t v)
{
    v = swap16(v);
    // The low byte goes out first, mirroring readU16.
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    writeBytes(b, 2);
}

void ShowStreamer::writeU32(uint32_t v)
{
    v = swap32(v);
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    writeBytes(b, 4);
}

void ShowStreamer::writestring(const std::string &s)
{
    // The count is always 32 bits, the width readCount expects from version 98 on.
    writeU32(static_cast<uint32_t>(s.size()));
    writeBytes(s.data(), s.size());
}

void ShowStreamer::writewstring(const std::wstring &s)
{
    writeU32(static_cast<uint32_t>(s.size()));
    for (wchar_t c : s)
        writeU32(static_cast<uint32_t>(c));
}

void ShowStreamer::writeutf8string(const Utf8String &s)
{
    writeU32(static_cast<uint32_t>(s.size()));
    writeBytes(s.c_str(), s.size());
}

void ShowStreamer::writeguid(const GlobalUniqueId &id)
{
    writeBytes(id.getData(), 16);
}

void ShowStreamer::writeMagic(uint16_t marker)
{
    requireMode(BINARY_OUT);
    writeU16(marker);
}

} // namespace Zith
