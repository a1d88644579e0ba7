#pragma once

// Reader (and, for completeness, writer) of version-1 show files. Every read is checked, so a
// short or damaged file ends a load with one runtime error.

#include "legacy_show/show/showthing.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace Zith {

// The generic file magic: the letters "zth" and a zero byte, little-endian.
constexpr uint32_t genericShowMagic = 0x0068747Au;
constexpr uint16_t showFileMarker = 0xFF33;

class ShowStreamer
{
public:
    enum StreamMode : int32_t { BINARY_IN = 0, BINARY_OUT = 1, CLOSED = 2 };

    static constexpr const char *readWriteError = "Error reading/writing from file";

    explicit ShowStreamer(uint32_t magic);
    ~ShowStreamer();
    ShowStreamer(const ShowStreamer &) = delete;
    ShowStreamer &operator=(const ShowStreamer &) = delete;

    bool open(const std::string &path, StreamMode mode);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    bool good() const { return m_good; }
    // Throws the read/write error when an earlier operation failed.
    void checkState() const;

    uint16_t readVersion();
    void writeVersion();
    uint16_t getVersion() const { return version; }
    void setVersion(uint16_t v) { version = v; }
    StreamMode getMode() const { return mode; }
    const std::string &getPath() const { return path; }
    uint32_t getMagic() const { return magic; }

    // Fixed-size fields; each read is checked and throws the read error when it fails.
    void readBytes(void *to, size_t n)
    {
        // Most reads are a few bytes from the block already read.
        const uint64_t end = m_blockStart + m_blockLength;
        if (mode == BINARY_IN && m_good && m_pos >= m_blockStart && m_pos <= end
            && n <= end - m_pos) {
            std::memcpy(to, m_block.get() + (m_pos - m_blockStart), n);
            m_pos += n;
            return;
        }
        readBytesFromFile(to, n);
    }
    uint8_t readU8()
    {
        uint8_t v;
        readBytes(&v, 1);
        return v;
    }
    uint16_t readU16()
    {
        uint8_t b[2];
        readBytes(b, 2);
        return swap16(static_cast<uint16_t>(b[0] | (b[1] << 8)));
    }
    uint32_t readU32()
    {
        uint8_t b[4];
        readBytes(b, 4);
        return swap32(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16)
                      | (uint32_t(b[3]) << 24));
    }
    int32_t readI32() { return static_cast<int32_t>(readU32()); }
    float readFloat();
    bool readBool() { return readU8() != 0; }
    void skip(uint64_t n);
    // The next 16-bit value without consuming it, for blocks whose records come in several
    // classes told apart by a leading word.
    uint16_t peekU16();

    // A count of a map, set, list or string: 16 bits up to file version 97, 32 bits from 98.
    uint32_t readCount();
    // A count whose entries take at least bytesPerEntry bytes each; a count that cannot fit in
    // what is left of the file is a read error, so nothing is reserved for it.
    uint32_t readCheckedCount(uint32_t bytesPerEntry);
    uint32_t readCheckedU16Count(uint32_t bytesPerEntry);
    void checkFits(uint64_t count, uint32_t bytesPerEntry) const;
    uint64_t bytesLeft() const;
    // Position in the file, for records that look ahead and return (colour-matcher blobs).
    uint64_t tell() const { return m_pos; }
    // Moves to a position inside the file; a position beyond its end is a read error.
    void seek(uint64_t position);

    void readstring(std::string &s);
    void readwstring(std::wstring &s);
    void readutf8string(Utf8String &s);
    void readguid(GlobalUniqueId &id);
    void checkReadMagic(uint16_t marker);

    void writeBytes(const void *from, size_t n);
    void writeU8(uint8_t v);
    void writeU16(uint16_t v);
    void writeU32(uint32_t v);
    void writestring(const std::string &s);
    void writewstring(const std::wstring &s);
    void writeutf8string(const Utf8String &s);
    void writeguid(const GlobalUniqueId &id);
    void writeMagic(uint16_t marker);

    [[noreturn]] static void throwReadError();

private:
    bool readfileheader();
    void writefileheader();
    void requireMode(StreamMode wanted) const;
    uint16_t swap16(uint16_t v) const
    {
        return byteSwap ? static_cast<uint16_t>((v >> 8) | (v << 8)) : v;
    }
    uint32_t swap32(uint32_t v) const
    {
        if (!byteSwap)
            return v;
        return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    }
    // The reads that the block in memory cannot serve: they read the next block.
    void readBytesFromFile(void *to, size_t n);
    void dropBlock();

    uint16_t version = 0xFFFF;
    StreamMode mode = CLOSED;
    std::FILE *m_file = nullptr;
    bool m_good = false;
    uint64_t m_size = 0;
    uint64_t m_pos = 0;
    // The file is read a block at a time; the file's own position is always the end of the
    // block.
    std::unique_ptr<uint8_t[]> m_block;
    uint64_t m_blockStart = 0;
    size_t m_blockLength = 0;
    std::string path;
    uint32_t magic;
    bool byteSwap = false;
};

} // namespace Zith
