#pragma once

#include <cstdint>

#include <QString>

class QIODevice;

#include "fixture_library/fixture_library_parser.h"

// Small pieces shared by the fixture text parser and its element assembly.
namespace FixtureParseHelpers {

QString tr(const char *text);

// Writes the text into `error` and answers false, so that a check reads `return fail(...)`.
bool fail(QString &error, const QString &text);

// A 16.16 fixed-point value cut toward zero; values beyond 32 bits stay at the nearest end
// and a value that is no number becomes 0.
std::int32_t toFixedPoint(double value);

// The name of the function at a position of the library's function list; empty past its end.
QString functionName(const FixtureLibraryParser::ParseState &state, std::uint32_t index);

// Grows the element's channel count and its last patch point run; fails when the element
// would pass the 16-bit channel numbers.
bool takeChannels(FixtureLibraryParser::ParseState &state, std::uint32_t count, QString &error);

// The value of the first line of a keyword in a definition, comments left out; a null string
// when there is none. Reads the device from where it stands.
QString keywordValue(QIODevice &device, int keyword);

} // namespace FixtureParseHelpers
