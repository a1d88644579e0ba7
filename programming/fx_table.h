#pragma once

#include <cstdint>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "programming/curve_tables.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// One cycle of an effect waveform (array 33): 128 samples of 16.16 fractions, which may be
// negative. Look elements name one by id.
class FxTable : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::FxTable)

public:
    static constexpr std::uint32_t ArrayId = 33;
    static constexpr std::uint32_t DefaultCount = 18;
    static constexpr std::uint32_t RandomTable = 17;

    FxTable() = default;
    // The built-in table of an id below DefaultCount.
    static FxTable makeDefault(std::uint32_t id);
    // Adds the built-in tables that the database lacks, inside the calling thread's
    // transaction; existing tables stay as they are.
    static void initialiseDefaults(std::uint32_t dbId);

    // The waveform at a 16.16 phase of the cycle scaled by a 16.16 amplitude, interpolated.
    std::int32_t lookup(std::uint32_t amplitude, std::int32_t phase) const;
    // The same from the sample at or below the phase.
    std::int32_t rawLookup(std::int32_t amplitude, std::int32_t phase) const;

    bool operator==(const FxTable &other) const;
    bool operator!=(const FxTable &other) const { return !(*this == other); }

    // Some older versions could store the random table with negative samples; it is read
    // back as the built-in one.
    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override { return new FxTable(*this); }

    QString name;
    CurveTables::Samples samples{};
};
