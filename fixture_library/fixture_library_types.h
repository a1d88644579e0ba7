#pragma once

#include <cstdint>

#include <QString>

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

} // namespace FixtureLibraryTypes

// Manufacturer ids whose model ids are handed out by the library, not read from files.
namespace FixtureLibraryManufacturer {
constexpr std::uint16_t Custom = 100;   // custom fixtures and aliases
constexpr std::uint16_t Template = 800; // template fixtures
} // namespace FixtureLibraryManufacturer

// The model key of a custom fixture, alias or template that has no model id yet.
constexpr std::uint16_t NoModelKey = 0xFFFF;
