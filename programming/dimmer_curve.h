#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// A dimmer curve (array 31): the dimmed output level for each of the 256 levels.
class DimmerCurve : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::DimmerCurve)

public:
    static constexpr std::uint32_t ArrayId = 31;
    static constexpr std::uint32_t DefaultCount = 8;
    static constexpr std::uint32_t PreheatFivePercent = 2;

    using Levels = std::array<std::uint8_t, 256>;

    DimmerCurve() = default;
    // The built-in curve of an id below DefaultCount.
    static DimmerCurve makeDefault(std::uint32_t id);
    // Adds the built-in curves that the database lacks, inside the calling thread's
    // transaction; existing curves stay as they are.
    static void initialiseDefaults(std::uint32_t dbId);

    // Levels below 0 count as 0, above 255 as 255.
    std::uint8_t lookup8(std::int32_t level) const;
    // 16-bit level in and out, interpolated between the two nearest entries.
    std::int32_t lookup16(std::int32_t level) const;

    bool operator==(const DimmerCurve &other) const;
    bool operator!=(const DimmerCurve &other) const { return !(*this == other); }

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override { return new DimmerCurve(*this); }

    QString name;
    Levels levels{};
};
