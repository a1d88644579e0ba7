/*
 * A scene streams its name, then its fixture-to-level map; levels are looked up by fixture id,
 * with NoLevel for fixtures absent from the map.
 */
#include "model/dali/dali_scene.h"

#include "frelm_core/record_names.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

void DaliScene::load(InStream &in)
{
    in >> name >> levels;
}

void DaliScene::save(OutStream &out) const
{
    out << name << levels;
}

Archive::ObjectBase *DaliScene::clone() const
{
    return new DaliScene(*this);
}

std::uint8_t DaliScene::getLevel(std::uint32_t fixtureId) const
{
    auto found = levels.find(fixtureId);
    return found == levels.end() ? NoLevel : found->second;
}

void DaliScene::setLevel(std::uint32_t fixtureId, std::uint8_t level)
{
    // Overwrites any earlier level of the fixture.
    levels[fixtureId] = level;
}

void DaliScene::setName(const QString &text)
{
    name = singleLineName(text);
}
