#pragma once

#include <cstdint>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "programming/curve_tables.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// The shape of a crossfade's progress (array 32): 128 samples of 16.16 fractions from the
// start (sample 0) to the end (sample 127) of the fade. Look elements name one by id.
class CrossfadePath : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::CrossfadePath)

public:
    static constexpr std::uint32_t ArrayId = 32;
    static constexpr std::uint32_t DefaultCount = 8;

    CrossfadePath() = default;
    // The built-in path of an id below DefaultCount.
    static CrossfadePath makeDefault(std::uint32_t id);
    // Adds the built-in paths that the database lacks, inside the calling thread's
    // transaction; existing paths stay as they are.
    static void initialiseDefaults(std::uint32_t dbId);

    // The path's progress at a 16.16 fraction of the fade (0 .. 0x10000).
    std::int32_t lookupFraction(std::int32_t fraction) const;
    // The level between from and to at a 16.16 fraction of the fade.
    std::int32_t lookup(std::int32_t from, std::int32_t to, std::int32_t fraction) const;

    bool operator==(const CrossfadePath &other) const;
    bool operator!=(const CrossfadePath &other) const { return !(*this == other); }

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override { return new CrossfadePath(*this); }

    QString name;
    CurveTables::Samples samples{};
};
