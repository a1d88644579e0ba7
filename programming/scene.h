#pragma once

#include <cstdint>
#include <map>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "programming/look.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// What a scene sets on one DALI target when it plays. Kind 0 carries one data byte, kind 1
// three, every other kind none; the last byte is there for every kind.
class DaliEl
{
    STREAM_VALUE_TAG(Quorvel::Tag::DaliEl)

public:
    DaliEl() = default;
    DaliEl(std::uint32_t kind, std::uint8_t data1, std::uint8_t data2, std::uint8_t data3,
           std::uint8_t last)
        : kind(kind),
          data1(data1),
          data2(data2),
          data3(data3),
          last(last)
    {}

    bool operator==(const DaliEl &other) const;
    bool operator!=(const DaliEl &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    std::uint32_t kind = 255; // streamed as one byte
    std::uint8_t data1 = 255;
    std::uint8_t data2 = 0;
    std::uint8_t data3 = 0;
    std::uint8_t last = 255;
};

// A stored, named look (array 6): the version-2 form of a version-1 palette entry, with the
// DALI elements it sets when played.
class Scene : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::Scene)

public:
    static constexpr std::uint32_t ArrayId = 6;
    static constexpr std::int32_t DefaultFade = 200; // centiseconds

    Scene();

    // Stores the text with every line feed as a blank.
    void setName(const QString &text);
    // Removes the look elements of these fixture elements.
    void removeLkels(const StreamBitSet &fixElIds) { look.removeLkels(fixElIds); }

    bool operator==(const Scene &other) const;
    bool operator!=(const Scene &other) const { return !(*this == other); }

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override { return new Scene(*this); }

    QString name;
    std::uint16_t number = 0xFFFF;
    std::uint32_t value = 0xFFFFFFFFu;
    Look look;
    std::map<std::uint32_t, DaliEl> daliEls;
    std::uint16_t trailing1 = 1; // carried from the version-1 palette entry
    std::uint16_t trailing2 = 1;
};
