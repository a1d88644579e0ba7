#include "fixture_library/fixture_data_scrambler.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>

namespace {

// Scrambled files are descrambled into memory whole; a file larger than this is no fixture
// data and is not read.
constexpr qint64 MaxScrambledFileSize = 256 * 1024 * 1024;

} // namespace

bool descrambleFixtureData(QIODevice *in, QIODevice *out)
{
    if (!in || !out)
        return false;
    // The register restarts for every call, so every file starts from the same state.
    std::uint32_t shiftRegister = FixtureDataScrambler::Seed;
    constexpr int ChunkSize = 64 * 1024;
    QByteArray buffer(ChunkSize, Qt::Uninitialized);
    int held = 0; // bytes at the start of the buffer that are not yet a whole word
    for (;;) {
        const qint64 got = in->read(buffer.data() + held, ChunkSize - held);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        held += int(got);
        const int whole = held & ~3;
        for (int i = 0; i < whole; i += 4) {
            shiftRegister = FixtureDataScrambler::step(shiftRegister);
            for (int b = 0; b < 4; ++b)
                buffer[i + b] =
                    static_cast<char>(buffer[i + b] ^ char((shiftRegister >> (8 * b)) & 0xFF));
        }
        if (out->write(buffer.constData(), whole) != whole)
            return false;
        held -= whole;
        for (int b = 0; b < held; ++b)
            buffer[b] = buffer[whole + b];
    }
    // The last one to three bytes stay as they are.
    return held == 0 || out->write(buffer.constData(), held) == held;
}

bool descrambleFixtureFile(QFile &file, QByteArray &contents)
{
    contents.clear();
    if (file.size() > MaxScrambledFileSize)
        return false;
    contents.reserve(int(file.size()) + 1);
    QBuffer buffer(&contents);
    buffer.open(QIODevice::WriteOnly);
    const bool ok = descrambleFixtureData(&file, &buffer);
    buffer.close();
    return ok;
}
