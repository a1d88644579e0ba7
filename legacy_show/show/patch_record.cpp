/*
 * Reads a controller's patch list from a version-1 show. Each record ties an element to an output
 * node and, according to its kind, to a universe and channel, a KiNET power-supply port or a
 * Lumalive offset. Each derived load checks its own markers and calls PatchRecord::load between
 * them, so the base part sits inside the outer frame. From version 150, loadPatchRecords picks the
 * record class from a kind word; before that it builds a DMX record from the older inline layout.
 * Each new record is then handed to the list.
 */
#include "legacy_show/show/patch_record.h"

#include "legacy_show/show/show_streamer.h"

#include <memory>
#include <stdexcept>

namespace Zith {

namespace {
// Markers of the universe-based layout, which has no entry of its own in the record markers.
constexpr uint16_t kinetMarker = KINETPATCHRECORD_START;
constexpr uint16_t lumaliveMarker = LUMALIVEPATCHRECORD_START;
// Smallest record: a kind word and the base part.
constexpr uint32_t minPatchRecordBytes = 9;
} // namespace

void PatchRecord::load(ShowStreamer &s)
{
    s.checkReadMagic(PATCHRECORD_START);
    patchPointType = s.readU8();
    outputNodeId = s.readU16();
    s.checkReadMagic(PATCHRECORD_END);
}

void UniverseBasedPatchRecord::load(ShowStreamer &s)
{
    s.checkReadMagic(UNIVERSEPATCHRECORD_START);
    PatchRecord::load(s);
    universe = s.readU16();
    startChannel = s.readU16();
    s.checkReadMagic(UNIVERSEPATCHRECORD_END);
}

void KiNETPatchRecord::load(ShowStreamer &s)
{
    // Starts and ends with the same marker word.
    s.checkReadMagic(kinetMarker);
    PatchRecord::load(s);
    powerSupplyId = s.readU16();
    port = s.readU16();
    startChannel = s.readU16();
    s.checkReadMagic(kinetMarker);
}

void LumalivePatchRecord::load(ShowStreamer &s)
{
    s.checkReadMagic(lumaliveMarker);
    PatchRecord::load(s);
    offset = s.readU16();
    s.checkReadMagic(lumaliveMarker);
}

// Kinds are single bits. 64, 128 or any other value gives null, which loadPatchRecords turns into
// an error.
PatchRecord *createPatchRecord(uint32_t kind)
{
    switch (kind) {
    case 1: return new DmxPatchRecord();
    case 2: return new PathportPatchRecord();
    case 4: return new ArtNetPatchRecord();
    case 8: return new Net2PatchRecord();
    case 16: return new KiNETPatchRecord();
    case 32: return new SACNPatchRecord();
    case 256: return new FlipDotPatchRecord();
    case 512: return new LumalivePatchRecord();
    case 1024: return new QenDmxPatchRecord();
    default: return nullptr;
    }
}

void loadPatchRecords(ShowStreamer &s, PatchRecordList &records)
{
    const unsigned v = s.getVersion();
    const uint32_t count = s.readCheckedU16Count(minPatchRecordBytes);
    for (uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<PatchRecord> record;
        if (v >= 150) {
            // The kind word comes before the record itself, because it decides which class reads
            // the rest.
            record.reset(createPatchRecord(s.readU16()));
            if (!record)
                throw std::runtime_error("Error loading patch");
            record->load(s);
        } else {
            // Before version 150 an element held DMX patches inline, channels counted from 1.
            auto dmx = std::make_unique<DmxPatchRecord>();
            s.checkReadMagic(v < 17 ? PATCH_START_OLD : PATCHRECORD_START);
            dmx->patchPointType = s.readU8();
            dmx->outputNodeId = s.readU16();
            dmx->universe = s.readU16();
            // Old files count channels from 1, so a stored 1 becomes 0 and a stored 0 wraps to
            // 65535.
            dmx->startChannel = static_cast<uint16_t>(s.readU16() - 1);
            s.checkReadMagic(v < 17 ? PATCH_END_OLD : PATCHRECORD_END);
            record = std::move(dmx);
        }
        // The pointer is released to the list only after the record loaded. If an exception is
        // thrown earlier, unique_ptr deletes the record.
        records.insert(records.end(), record.release());
    }
}

} // namespace Zith
