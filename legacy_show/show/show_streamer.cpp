#include "legacy_show/show/show_streamer.h"

#include "frelm_core/logging.h"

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
    if (mode != wanted)
        _gFatalError(wanted == BINARY_IN ? "Assert: 'mode == BINARY_IN' is FALSE"
                                         : "Assert: 'mode == BINARY_OUT' is FALSE",
                     __LINE__, sourceName);
}

bool ShowStreamer::open(const std::string &filePath, StreamMode newMode)
{
    if (newMode != BINARY_IN && newMode != BINARY_OUT)
        throw std::logic_error("Unable to open stream, invalid mode");
    if (m_file)
        close();
    mode = newMode;
    path = filePath;
    m_pos = 0;
    m_size = 0;
    m_file = std::fopen(filePath.c_str(), newMode == BINARY_IN ? "rb" : "wb");
    m_good = m_file != nullptr;
    if (!m_file)
        return false;
    if (newMode == BINARY_OUT) {
        writefileheader();
        return true;
    }
    if (std::fseek(m_file, 0, SEEK_END) == 0) {
        long end = std::ftell(m_file);
        m_size = end > 0 ? static_cast<uint64_t>(end) : 0;
    }
    std::fseek(m_file, 0, SEEK_SET);
    if (!readfileheader()) {
        close();
        return false;
    }
    return true;
}

void ShowStreamer::close()
{
    if (m_file) {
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

uint16_t ShowStreamer::swap16(uint16_t v) const
{
    return byteSwap ? static_cast<uint16_t>((v >> 8) | (v << 8)) : v;
}

uint32_t ShowStreamer::swap32(uint32_t v) const
{
    if (!byteSwap)
        return v;
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

void ShowStreamer::readBytes(void *to, size_t n)
{
    requireMode(BINARY_IN);
    if (!m_good || !m_file)
        throwReadError();
    if (n == 0)
        return;
    if (std::fread(to, 1, n, m_file) != n) {
        m_good = false;
        throwReadError();
    }
    m_pos += n;
}

void ShowStreamer::skip(uint64_t n)
{
    if (n > bytesLeft()) {
        m_good = false;
        throwReadError();
    }
    char buffer[256];
    while (n > 0) {
        size_t part = n > sizeof buffer ? sizeof buffer : static_cast<size_t>(n);
        readBytes(buffer, part);
        n -= part;
    }
}

void ShowStreamer::seek(uint64_t position)
{
    requireMode(BINARY_IN);
    if (!m_good || !m_file || position > m_size)
        throwReadError();
    if (std::fseek(m_file, static_cast<long>(position), SEEK_SET) != 0) {
        m_good = false;
        throwReadError();
    }
    m_pos = position;
}

uint16_t ShowStreamer::peekU16()
{
    uint16_t value = readU16();
    if (std::fseek(m_file, -2, SEEK_CUR) != 0) {
        m_good = false;
        throwReadError();
    }
    m_pos -= 2;
    return value;
}

uint8_t ShowStreamer::readU8()
{
    uint8_t v;
    readBytes(&v, 1);
    return v;
}

uint16_t ShowStreamer::readU16()
{
    uint8_t b[2];
    readBytes(b, 2);
    return swap16(static_cast<uint16_t>(b[0] | (b[1] << 8)));
}

uint32_t ShowStreamer::readU32()
{
    uint8_t b[4];
    readBytes(b, 4);
    return swap32(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16)
                  | (uint32_t(b[3]) << 24));
}

int32_t ShowStreamer::readI32()
{
    return static_cast<int32_t>(readU32());
}

float ShowStreamer::readFloat()
{
    uint32_t bits = readU32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool ShowStreamer::readBool()
{
    return readU8() != 0;
}

uint64_t ShowStreamer::bytesLeft() const
{
    return m_pos < m_size ? m_size - m_pos : 0;
}

void ShowStreamer::checkFits(uint64_t count, uint32_t bytesPerEntry) const
{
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
    s.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        s.push_back(static_cast<wchar_t>(readU32()));
}

void ShowStreamer::readutf8string(Utf8String &s)
{
    if (version >= 10) {
        uint32_t count = readCheckedCount(1);
        s.clear();
        s.reserve(size_t(count) + 1);
        for (uint32_t i = 0; i < count; ++i)
            s.push_back(static_cast<char>(readU8()));
        return;
    }
    // Files up to version 9 kept texts as wide strings.
    std::wstring wide;
    readwstring(wide);
    char buffer[100];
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
    if (found != marker)
        throw std::runtime_error("Magic number doesn't match " + std::to_string(marker));
}

void ShowStreamer::writeBytes(const void *from, size_t n)
{
    requireMode(BINARY_OUT);
    if (!m_good || !m_file)
        throwReadError();
    if (n && std::fwrite(from, 1, n, m_file) != n) {
        m_good = false;
        throwReadError();
    }
    m_pos += n;
}

void ShowStreamer::writeU8(uint8_t v)
{
    writeBytes(&v, 1);
}

void ShowStreamer::writeU16(uint16_t v)
{
    v = swap16(v);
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
