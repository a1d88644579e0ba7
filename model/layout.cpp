/*
 * Reads and writes a layout record and the plan properties embedded in it. LayoutProperties::load
 * accepts three forms of image reference, chosen by archive version: a path that is read and
 * dropped (up to 12), a numeric resource key kept in Quorvel::legacyLayoutResourceKeys for the
 * project upgrade (13 to 61), and a uuid plus path (later). save always writes the newest form, so
 * an old archive is saved back in the current layout.
 */
#include "model/layout.h"

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "model/legacy_tables.h"

// The default step of 24 already keeps the never-0 rule that load enforces.
LayoutProperties::LayoutProperties()
    : size(800, 600),
      planColour(0xFFFFFFFFu),
      imageMode(0),
      flag(true),
      auxColour(0xFFA0A0A4u),
      step(24),
      stepCount(4)
{}

bool LayoutProperties::operator==(const LayoutProperties &o) const
{
    // A field added to the class must be compared here too; otherwise two records that differ only
    // in that field compare equal.
    return size == o.size && planColour == o.planColour && backgroundImage == o.backgroundImage
           && backgroundImagePath == o.backgroundImagePath && imageMode == o.imageMode
           && flag == o.flag && auxColour == o.auxColour && step == o.step
           && stepCount == o.stepCount;
}

void LayoutProperties::load(InStream &in)
{
    in >> size >> planColour;
    if (in.version <= 12) {
        // The oldest layout named its image by a path that no longer means anything.
        QString discarded;
        in >> discarded;
    } else if (in.version <= 61) {
        // Out-of-band slot 0 holds the owner's object id and slot 1 its array id. The map key puts
        // the array first, e.g. {23, layout number} for a layout.
        std::uint32_t key = 0;
        in >> key;
        const QVariant objectId = in.getOOBData(0);
        const QVariant arrayId = in.getOOBData(1);
        // Resolved later by the upgrade of old projects; without an owner there is nothing
        // the key could be written back into.
        if (key != 0xFFFFFFFFu && objectId.isValid() && arrayId.isValid())
            Quorvel::legacyLayoutResourceKeys[{arrayId.toUInt(), objectId.toUInt()}] = key;
    } else {
        in >> backgroundImage >> backgroundImagePath;
    }
    std::uint8_t mode = 0;
    in >> mode;
    imageMode = mode;
    in >> flag >> auxColour >> step >> stepCount;
    // A stored step of 0 is raised to 1, so every loaded record keeps the never-0 rule of the
    // field.
    if (step == 0)
        step = 1;
}

void LayoutProperties::save(OutStream &out) const
{
    // An old record's dropped path or parked key is not written back. backgroundImage and
    // backgroundImagePath are written as they stand, which is null and empty unless they were set
    // after loading.
    out << size << planColour << backgroundImage << backgroundImagePath;
    // Only the low eight bits are kept, so an imageMode of 300 reads back as 44.
    out << static_cast<std::uint8_t>(imageMode & 0xFF);
    out << flag << auxColour << step << stepCount;
}

void Layout::load(InStream &in)
{
    in >> number >> name;
    // The field order must mirror save, because the stream carries no field names.
    readObject(in, layoutProperties);
}

void Layout::save(OutStream &out) const
{
    out << number << name;
    writeObject(out, layoutProperties);
}

Archive::ObjectBase *Layout::clone() const
{
    return new Layout(*this);
}
