/*
 * Routines the fixture text parser calls while it reads a definition. They build translated error
 * messages that end a check by returning false, convert numbers without undefined overflow, and
 * keep the element's channel total in step with its last patch point run. takeChannels relies on
 * ParseState fields the parser sets beforehand: currentPatchPoint for a new run and lineNumber for
 * the message.
 */
#include "fixture_library/parse_helpers.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QTextStream>

#include <cmath>
#include <limits>

namespace FixtureParseHelpers {

QString tr(const char *text)
{
    return QCoreApplication::translate("FixtureLibraryParser", text);
}

bool fail(QString &error, const QString &text)
{
    error = text;
    return false;
}

// The checks come before the cast because converting NaN or an out-of-range double to an integer
// is undefined. For example, 3e9 gives 2147483647 and -2.7 gives -2.
std::int32_t toFixedPoint(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

QString functionName(const FixtureLibraryParser::ParseState &state, std::uint32_t index)
{
    return index < state.functions.size() ? state.functions[index].name : QString("");
}

bool takeChannels(FixtureLibraryParser::ParseState &state, std::uint32_t count, QString &error)
{
    // The sum is taken in 64 bits, so a very large count cannot wrap around and slip past the
    // limit.
    if (std::uint64_t(state.channelCount) + count > FixtureLibraryParser::MaxElementChannels)
        return fail(error, tr("Line %1: Too many channels in element").arg(state.lineNumber));
    // The first call for an element opens a run of the current patch point type. Every later call
    // grows only the last run.
    if (state.element.patchPoints.empty())
        state.element.patchPoints.push_back(
            PatchPointData{PatchPointType(state.currentPatchPoint), 0});
    state.channelCount += count;
    PatchPointData &run = state.element.patchPoints.back();
    run.channelCount = static_cast<std::uint16_t>(run.channelCount + count);
    return true;
}

QString keywordValue(QIODevice &device, int keyword)
{
    QTextStream in(&device);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        QString line = in.readLine();
        FixtureLibraryParser::stripComment(line);
        if (FixtureLibraryParser::findAndStripKeyword(line) == keyword)
            return line;
    }
    return QString();
}

} // namespace FixtureParseHelpers
