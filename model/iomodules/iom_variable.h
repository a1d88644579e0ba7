#pragma once

#include <cstdint>

#include <QMetaType>

// A trigger variable among the values of an I/O-module trigger, condition or action. Those
// values are toolkit variants; one that names a trigger variable holds this type, which the
// model registers with the toolkit under "IoMVariable" before main runs, so that values read
// by name find it. Readers of the values (the usage tracker) rely on the number being the
// first member.
struct IoMVariable
{
    static constexpr std::uint16_t NoVariable = 0xFFFF;

    std::uint16_t variable = NoVariable; // the trigger variable's number
};

Q_DECLARE_METATYPE(IoMVariable)
