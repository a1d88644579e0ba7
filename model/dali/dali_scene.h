#pragma once

#include <cstdint>
#include <map>

#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

// A DALI scene (array 13): a light level per fixture.
class DaliScene : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::DaliScene)

public:
    static constexpr std::uint8_t NoLevel = 255;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    // NoLevel for a fixture without an entry.
    std::uint8_t getLevel(std::uint32_t fixtureId) const;
    void setLevel(std::uint32_t fixtureId, std::uint8_t level);

    // Stores the text with every line feed as a blank.
    void setName(const QString &text);

    QString name;
    std::map<std::uint32_t, std::uint8_t> levels; // fixture id -> level
};
