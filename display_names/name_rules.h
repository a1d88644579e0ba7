#pragma once

// What the display names share: the committed read of an object, the default-name rule and
// the number prefix, and the reads through a fixture's or a pixture's model. For the
// display names' own source files.

#include <cstdint>
#include <optional>

#include <QLatin1Char>
#include <QString>

#include "model/pixels/pixture_container.h"
#include "project_store/archive/database.h"

class FixtureModel;

namespace Quorvel::NameRules {

// The id of no object.
constexpr std::uint32_t NoObject = 0xFFFFFFFFu;

// The object as last committed; null for the id of no object, an empty slot and an object
// of another class.
template <class T>
Archive::ConstObjectPtr<T> readCommitted(std::uint32_t arrayId, std::uint32_t id,
                                         std::uint32_t dbId = 0)
{
    if (id == NoObject)
        return Archive::ConstObjectPtr<T>();
    return Archive::get(arrayId, id, dbId);
}

inline void setUsedDefault(bool *usedDefault, bool value)
{
    if (usedDefault)
        *usedDefault = value;
}

// The object's own name, or the default text when it has none; tells the caller which.
template <class DefaultText>
QString ownNameOr(const QString &name, bool *usedDefault, DefaultText defaultText)
{
    setUsedDefault(usedDefault, name.isEmpty());
    return name.isEmpty() ? defaultText() : name;
}

// "Group 4". Joined, not filled in with arg(), so that a kind word taken from user text
// (a module's name) shows a "%1" in it as it is.
inline QString kindAndNumber(const QString &kindWord, std::uint64_t number)
{
    return kindWord + QLatin1Char(' ') + QString::number(number);
}

// "12: Stage left".
inline QString numberPrefixed(std::uint64_t number, const QString &text)
{
    return QString::number(number) + QStringLiteral(": ") + text;
}

// The name of the element at the index of the model; none when the model is missing or has
// no such element.
std::optional<QString> modelElementName(std::uint32_t modelId, std::uint32_t elementIndex);

// The pixture in the slot of the container; none when the container is missing or the slot
// lies beyond its slots.
std::optional<Pixture> pixtureIn(std::uint32_t containerId, std::uint32_t slot);

// The pixture's fixture model; null for an empty slot and a missing model.
Archive::ConstObjectPtr<FixtureModel> fixtureModelOf(const Pixture &pixture);

} // namespace Quorvel::NameRules
