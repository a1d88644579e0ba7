#include "support/v1_fixture_writer.h"

#include <cstring>

namespace V1Test {

namespace {

void putU32(std::string &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putDouble(std::string &out, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

} // namespace

std::string calibrationBlob(const BlobValues &b)
{
    std::string out;
    putU32(out, b.magic);
    out.push_back(static_cast<char>(b.word & 0xFF));
    out.push_back(static_cast<char>(b.word >> 8));
    putU32(out, static_cast<uint32_t>(b.points.size()));
    for (const auto &p : b.points) {
        putDouble(out, p.first);
        putDouble(out, p.second);
    }
    putU32(out, static_cast<uint32_t>(b.primaries.size()));
    for (const BlobPrimary &p : b.primaries) {
        putU32(out, static_cast<uint32_t>(p.text.size()));
        out += p.text;
        putDouble(out, p.a);
        putDouble(out, p.b);
        putDouble(out, p.c);
    }
    for (const BlobPrimary &p : b.primaries)
        out += p.elevenBytes.substr(0, 11);
    putU32(out, static_cast<uint32_t>(b.vertices.size()));
    for (const BlobVertex &v : b.vertices) {
        putDouble(out, v.u);
        putDouble(out, v.v);
        putDouble(out, v.X);
        putDouble(out, v.Y);
        putDouble(out, v.Z);
        out.push_back(static_cast<char>(v.flag));
    }
    putU32(out, static_cast<uint32_t>(b.triangles.size()));
    for (const auto &t : b.triangles)
        for (uint32_t index : t)
            putU32(out, index);
    return out;
}

void keyedCalibrationBlock(ShowBytes &b, const std::vector<CalibrationEntry> &entries,
                           const std::vector<CalibrationKeyEntry> &keys)
{
    b.u16(static_cast<uint16_t>(entries.size()));
    for (const CalibrationEntry &e : entries)
        b.u16(e.id).count(static_cast<uint32_t>(e.blob.size())).raw(e.blob);
    b.count(static_cast<uint32_t>(keys.size()));
    for (const CalibrationKeyEntry &k : keys)
        b.u16(k.manufacturerId).u16(k.modelKey).u32(k.fileIndex);
}

void legacyCalibrationBlock(ShowBytes &b, const std::vector<LegacyCalibrationEntry> &entries,
                            const std::vector<std::pair<std::string, uint16_t>> &names)
{
    b.u16(static_cast<uint16_t>(entries.size()));
    for (const LegacyCalibrationEntry &e : entries)
        b.u16(e.legacyNumber).raw(e.blob);
    b.count(static_cast<uint32_t>(names.size()));
    for (const auto &n : names)
        b.str(n.first).u16(n.second);
}

} // namespace V1Test
