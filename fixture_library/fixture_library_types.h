#pragma once

#include <cstdint>

#include <QString>
#include <QUuid>

#include "model/fixtures/fixture_model.h"

namespace FixtureLibraryTypes {

// Where a fixture model comes from. The library keeps one model per source for a fixture
// type and the lowest value wins.
enum LibrarySource : int {
    NoSource = -1,
    Template = 0,
    Project = 1,
    User = 2,
    Downloads = 3,
    SystemFolder = 4,
    Alias = 5,
    SystemLibrary = 6,
};

// One line of "manufacturers.txt".
struct Manufacturer
{
    std::uint16_t id = 0;
    std::uint16_t estaId = 0xFFFF; // 0xFFFF: the list gives none
    QString name;
};

// An alias: an existing fixture type under another name, element grid and shape.
struct FixtureAlias
{
    // For addFixtureAlias the key of the fixture type being aliased; for editFixtureAlias the
    // key of the alias itself.
    std::uint16_t manufacturerId = 0xFFFF;
    std::uint16_t modelKey = 0xFFFF;
    // The "aliasid" line: manufacturer id and model key of the aliased type, "57/64".
    QString aliasId;
    QUuid identity;
    QString name;
    std::uint16_t elementWidth = 1;
    std::uint16_t elementHeight = 1;
    int shape = 1; // 0 square, 1 circular
};

// What a custom fixture is made from: the fixture type to copy, the new name and the new
// definition file's name (with its suffix).
struct CustomFixtureInfo
{
    FixtureModelKey copiedKey;
    QString name;
    QString fileName;
};

} // namespace FixtureLibraryTypes

// Manufacturer ids whose model ids are handed out by the library, not read from files.
namespace FixtureLibraryManufacturer {
constexpr std::uint16_t Custom = 100;   // custom fixtures and aliases
constexpr std::uint16_t Template = 800; // template fixtures
} // namespace FixtureLibraryManufacturer

// The model key of a custom fixture, alias or template that has no model id yet.
constexpr std::uint16_t NoModelKey = 0xFFFF;
