// Reading the library's text formats: manufacturers, functions and fixture definitions.

#include "fixture_library/fixture_library_parser.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

#include "fixture_library/fix_lib_keywords.h"
#include "fixture_library/parse_helpers.h"

using namespace FixtureParseHelpers;

namespace {

// Parses a decimal number. QString::toUInt gives 0 for text that is not a number or that overflows
// 32 bits, so a bad value reads as 0 rather than raising an error.
std::uint32_t toDecimal(const QString &value)
{
    return value.toUInt(nullptr, 10);
}

// True only for a non-empty run of digits. It is used to tell a number that overflows apart from
// text that is not a number at all.
bool isDigits(const QString &value)
{
    return !value.isEmpty()
           && std::all_of(value.begin(), value.end(), [](QChar c) { return c.isDigit(); });
}

// Works like toDecimal but in base 16; for example, "1a2b" gives 6699.
std::uint32_t toHex(const QString &value)
{
    return value.toUInt(nullptr, 16);
}

// Matches "low, high[, label[, modifier]]" or "value, label". "0, 127, Open" gives val1 0, val2
// 127 and label2 Open. "10, Open" gives val1 10 and label Open, because the digits alternative
// fails first. Each pattern is built once and shared through a function-local static.
const QRegularExpression &rangePattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"((?<val1>\d+),\s*(?:(?<val2>\d+)|(?<label>.+))(?:,\s*(?<label2>[^,]+)(?:,\s*(?<modifier>.+))?)?)"));
    return pattern;
}

// A comma-separated list of decimal numbers, any of them empty, that may continue on the
// next line after a final backslash.
const QRegularExpression &continuedListPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*((?:(?:\d+)?,\s*)+(?:\d+)?)\\?$)"));
    return pattern;
}

// The same list as continuedListPattern but without a trailing backslash, so only a complete
// single line matches.
const QRegularExpression &listPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*((?:(?:\d+)?,\s*)+(?:\d+)?)$)"));
    return pattern;
}

// A width and a height joined by "x", as in "8x4".
const QRegularExpression &gridPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"((\d+)x(\d+))"));
    return pattern;
}

// A point written in parentheses, "(x,y)", where each part may start with a minus sign.
const QRegularExpression &pointPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(\((-?(?:\d*.)\d*),(-?(?:\d*.)\d*)\))"));
    return pattern;
}

// Exactly three comma-separated hex numbers of one to four digits each, with no spaces, as in
// "1a2b,3,1".
const QRegularExpression &rdmKeyPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-fA-F]{1,4},[0-9a-fA-F]{1,4},[0-9a-fA-F]{1,4}$"));
    return pattern;
}

// Two decimal numbers joined by "/": the manufacturer id and the full model key of the base
// fixture, as in "12/323".
const QRegularExpression &aliasIdPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"((\d+)/(\d+))"));
    return pattern;
}

// Two numbers separated by a single character, as in "2.5". KwGenerator packs that as (2<<8)|5 =
// 517.
const QRegularExpression &generatorPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"((\d+).(\d+))"));
    return pattern;
}

// "Name = id" with an optional "; ESTAId = hex", as in "Maker = 12 ; ESTAId = 1a2b". The lazy name
// match drops the spaces before "=".
const QRegularExpression &manufacturerPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?<name>.+?)\s*=\s*(?<id>\d+)(?:\s*;\s*ESTAId\s*=\s*(?<esta>[0-9a-fA-F]+))?$)"));
    return pattern;
}

// A name, "=", and one character from the kind letters FixLibKeywords gives for 9, used as a
// character class. parseFunctions turns that character's position into a bit.
const QRegularExpression &functionPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(.+?)\s*=\s*([%1])\s*$)").arg(FixLibKeywords::kindString(9)));
    return pattern;
}

// Reads the device line by line with the comment cut off and the rest trimmed, handing on
// each line that is not then empty with its 1-based physical line number. Stops early
// when the callback answers false.
template <typename LineFn>
void forEachLine(QIODevice &device, LineFn &&onLine)
{
    // Line numbers count every physical line, including blank and comment-only ones, so error
    // messages point at the right place in the file.
    QTextStream stream(&device);
    stream.setCodec("UTF-8");
    std::uint32_t lineNumber = 0;
    while (!stream.atEnd()) {
        QString line = stream.readLine();
        ++lineNumber;
        // Comments are cut before trimming, so a line that held only a comment is skipped as
        // empty.
        FixtureLibraryParser::stripComment(line);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (!onLine(line, lineNumber))
            return;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// FixtureLibraryUtils

std::uint32_t FixtureLibraryUtils::functionIndexFromString(
    const QString &name, const FixtureLibraryParser::FunctionIndexMap &map)
{
    // An exact name match is tried first. 0xFFFFFFFF is the "not found" value the callers test
    // for.
    auto it = map.find(name);
    if (it != map.end())
        return it->second;
    // Older definitions name the two beam effect functions without their "<>".
    if (name == QLatin1String("Beam Fx"))
        it = map.find(QStringLiteral("Beam Fx <>"));
    else if (name == QLatin1String("Beam Fx 2"))
        it = map.find(QStringLiteral("Beam Fx <> 2"));
    // Any other unknown name leaves the iterator at end and also yields 0xFFFFFFFF.
    return it != map.end() ? it->second : 0xFFFFFFFFu;
}

// A reverse lookup by linear scan: the first name with the index wins, and an unknown index gives
// an empty string.
QString FixtureLibraryUtils::functionNameFromIndex(
    std::uint32_t index, const FixtureLibraryParser::FunctionIndexMap &map)
{
    for (const auto &entry : map) {
        if (entry.second == index)
            return entry.first;
    }
    return QString("");
}

// ---------------------------------------------------------------------------------------
// Lists

FixtureLibraryParser::ParseState::ParseState(const ParseFixtureModelParams &params)
    : manufacturers(params.manufacturers),
      functions(params.functions),
      functionIndices(params.functionIndices)
{}

// Cuts from the first "//" anywhere on the line, so a value can never contain "//"; "name = A//B"
// becomes "name = A".
void FixtureLibraryParser::stripComment(QString &line)
{
    const int comment = line.indexOf(QLatin1String("//"));
    if (comment >= 0)
        line.truncate(comment);
}

// Splits at the first "=", so a value may itself contain "=". For example, "fixture = Spot 1"
// returns the fixture keyword and leaves "Spot 1". Without "=" it returns -1 and leaves the line
// untouched, and parseKeyword then rejects it in its default case.
int FixtureLibraryParser::findAndStripKeyword(QString &line)
{
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return -1;
    const int keyword = FixLibKeywords::findKeyword(line.left(equals).trimmed());
    line = line.mid(equals + 1).trimmed();
    return keyword;
}

void FixtureLibraryParser::parseManufacturers(
    QIODevice &device, const std::function<void(const FixtureLibraryTypes::Manufacturer &)> &add)
{
    // Lines that do not match are ignored rather than reported, and reading never stops early.
    forEachLine(device, [&](const QString &line, std::uint32_t) {
        const QRegularExpressionMatch match = manufacturerPattern().match(line);
        if (match.hasMatch()) {
            FixtureLibraryTypes::Manufacturer manufacturer;
            manufacturer.id =
                static_cast<std::uint16_t>(match.captured(QStringLiteral("id")).toULongLong());
            const QString esta = match.captured(QStringLiteral("esta"));
            // A missing ESTA id becomes 0xFFFF, the value that KwManuId in parseKeyword treats as
            // having no ESTA id.
            manufacturer.estaId =
                esta.isEmpty() ? 0xFFFF : static_cast<std::uint16_t>(esta.toULongLong(nullptr, 16));
            manufacturer.name = match.captured(QStringLiteral("name"));
            add(manufacturer);
        }
        return true;
    });
}

void FixtureLibraryParser::parseFunctions(QIODevice &device,
                                          const std::function<void(const Function &)> &add)
{
    const QString letters = FixLibKeywords::kindString(9);
    forEachLine(device, [&](const QString &line, std::uint32_t) {
        const QRegularExpressionMatch match = functionPattern().match(line);
        if (match.hasMatch()) {
            // For example, the third letter of the list has position 2 and yields the mask 1<<2 =
            // 4.
            const int kind = letters.indexOf(match.captured(2));
            add(Function(match.captured(1), 1u << kind));
        }
        return true;
    });
}

// ---------------------------------------------------------------------------------------
// Fixture definitions

std::pair<QString, FixtureModel> FixtureLibraryParser::parseFixtureModel(
    QIODevice &device, const ParseFixtureModelParams &params)
{
    // All parse progress lives in ParseState, which starts from the caller's manufacturer,
    // function and function-index tables.
    ParseState state(params);
    QString error;
    bool ok = true;
    forEachLine(device, [&](const QString &text, std::uint32_t lineNumber) {
        state.lineNumber = lineNumber;
        // While a geometry, patchmap or huetable line ended with a backslash, the next line goes
        // straight to that parser without any keyword lookup.
        if (state.geometryContinues) {
            ok = parseCustomGeometry(text, state, error);
        } else if (state.patchMapContinues) {
            ok = parsePatchMap(text, state, error);
        } else if (state.hueTableContinues) {
            ok = parseHueTable(text, state, error);
        } else {
            QString value = text;
            const int keyword = findAndStripKeyword(value);
            ok = parseKeyword(keyword, value, state, error, params.aliasLookup);
        }
        // The first failure stops reading, and error keeps that first message.
        return ok;
    });
    // A file without a fixture keyword skips the final checks and returns an empty error with the
    // default model. finishFixture reports through error, so its return value is not needed here.
    if (ok && state.fixtureSeen)
        finishFixture(state, error);
    return {error, state.model};
}

// Keywords that describe the fixture must follow its fixture line; otherwise the keyword is
// reported by name.
bool FixtureLibraryParser::checkGotFixture(int keyword, ParseState &state, QString &error)
{
    if (state.fixtureSeen)
        return true;
    return fail(error, tr("Line %1: %2 keyword found before fixture keyword")
                           .arg(state.lineNumber)
                           .arg(FixLibKeywords::keywordString(keyword)));
}

bool FixtureLibraryParser::checkGotElement(int keyword, ParseState &state, QString &error)
{
    if (state.elementOpen)
        return true;
    return fail(error, tr("Line %1: %2 keyword found before element keyword")
                           .arg(state.lineNumber)
                           .arg(FixLibKeywords::keywordString(keyword)));
}

// PatchPoint::None in currentPatchPoint means no patchgroup line has been read yet.
bool FixtureLibraryParser::checkGotPatchgroup(int keyword, ParseState &state, QString &error)
{
    if (state.currentPatchPoint != std::uint32_t(PatchPoint::None))
        return true;
    return fail(error, tr("Line %1: %2 keyword found before patchgroup keyword")
                           .arg(state.lineNumber)
                           .arg(FixLibKeywords::keywordString(keyword)));
}

// Runs before every keyword that occupies channels: parameter, constant, hueparams and duplicate.
// It needs a patch group, opens a "default element" if none is open, and flushes the pending
// parameter so its channels are counted before the new offset is taken.
bool FixtureLibraryParser::startNewChannel(int keyword, ParseState &state, QString &error)
{
    if (!checkGotPatchgroup(keyword, state, error))
        return false;
    if (!state.elementOpen) {
        state.element.name = QStringLiteral("default element");
        state.elementOpen = true;
    }
    // A new element continues in the patch point where the previous one ended.
    if (state.element.patchPoints.empty() && !state.model.elements.empty()
        && !state.model.elements.back().patchPoints.empty())
        state.element.patchPoints.push_back(
            PatchPointData{state.model.elements.back().patchPoints.back().patchPointType, 0});
    // The pending parameter goes into the element only now, once all of its default, range and
    // type lines have been read.
    if (state.parameterPending) {
        state.parameterPending = false;
        if (!addParamToElement(state, error))
            return false;
    }
    return true;
}

bool FixtureLibraryParser::parseKeyword(int keyword, const QString &value, ParseState &state,
                                        QString &error, const AliasLookup &aliasLookup)
{
    using K = FixLibKeywords;
    FixtureModelSpec &spec = state.model.spec;
    const std::uint32_t line = state.lineNumber;

    switch (keyword) {
    // These keywords are accepted and ignored, and they need no fixture line.
    case K::KwVersion:
    case K::KwCount:
    case K::KwOutput:
    case K::KwMovement: return true;

    case K::KwFixture:
        // A second fixture line fails, so each file holds one definition.
        if (state.fixtureSeen)
            return fail(error, tr("Line %1: Duplicate fixture keyword found").arg(line));
        spec.name = value;
        state.fixtureSeen = true;
        return true;

    case K::KwManuId: {
        if (!checkGotFixture(keyword, state, error))
            return false;
        spec.key.manufacturerId = static_cast<std::uint16_t>(toDecimal(value));
        const auto manufacturer = state.manufacturers.find(spec.key.manufacturerId);
        if (manufacturer != state.manufacturers.end()) {
            state.manufacturerEstaId = manufacturer->second.estaId;
            // A known manufacturer with an ESTA id pre-fills the RDM key and moves to state 1, so
            // rdmmodelid may follow without an estaid line. State 0 means no key is in progress,
            // state 1 means an ESTA id is set, and state 2 means both the ESTA id and model id are
            // set.
            if (state.manufacturerEstaId != 0xFFFF) {
                state.rdmKey.estaId = state.manufacturerEstaId;
                state.rdmKeyState = 1;
            }
        }
        return true;
    }

    case K::KwModelId: {
        if (!checkGotFixture(keyword, state, error))
            return false;
        bool ok = false;
        const std::uint32_t modelId = value.toUInt(&ok, 10);
        // A number too long for 32 bits is no valid model id either.
        if (modelId >= 1024 || (!ok && isDigits(value)))
            return fail(error,
                        tr("Line %1: Model id is greater than allowed maximum (1023)").arg(line));
        // The model id sits above six bits of mode id within 16 bits, which is why the limit is
        // 1023: 1023<<6 = 65472 fits, but 1024<<6 = 65536 would not. This line overwrites the
        // whole key, so a modeid line must come after modelid.
        spec.key.modelModeId = static_cast<std::uint16_t>(modelId << 6);
        return true;
    }

    case K::KwModeId:
        if (!checkGotFixture(keyword, state, error))
            return false;
        // Only the low six bits of the mode id are kept. Model key 320 with mode 3 gives 323, and
        // mode 70 adds only 70&63 = 6.
        spec.key.modelModeId =
            static_cast<std::uint16_t>(spec.key.modelModeId | (toDecimal(value) & 63u));
        return true;

    case K::KwEstaId:
        if (!checkGotFixture(keyword, state, error))
            return false;
        // A key that got its model id but no personality is stored with personality 0 before the
        // new ESTA id starts another key.
        if (state.rdmKeyState == 2) {
            state.rdmKey.rdmPersonality = 0;
            spec.rdmKeys.insert(state.rdmKey);
            state.rdmKey = RDMKey(0xFFFF, 0xFFFF, 255);
        }
        state.rdmKey.estaId = static_cast<std::uint16_t>(toHex(value));
        state.rdmKeyState = 1;
        return true;

    case K::KwRdmModelId:
        if (!checkGotFixture(keyword, state, error))
            return false;
        // rdmmodelid needs an ESTA id first, and rdmmodeid needs a model id first; lines out of
        // that order fail.
        if (state.rdmKeyState != 1)
            return fail(error,
                        tr("Line %1: Unexpected %2").arg(line).arg(K::keywordString(keyword)));
        state.rdmKey.rdmModelId = static_cast<std::uint16_t>(toHex(value));
        state.rdmKeyState = 2;
        return true;

    case K::KwRdmModeId:
        if (!checkGotFixture(keyword, state, error))
            return false;
        if (state.rdmKeyState != 2)
            return fail(error,
                        tr("Line %1: Unexpected %2").arg(line).arg(K::keywordString(keyword)));
        // Only the low byte of the personality is kept. The finished key is stored and the state
        // goes back to 0, or to 1 as below.
        state.rdmKey.rdmPersonality = static_cast<std::uint8_t>(toHex(value) & 0xFF);
        spec.rdmKeys.insert(state.rdmKey);
        state.rdmKey = RDMKey(0xFFFF, 0xFFFF, 255);
        state.rdmKeyState = 0;
        // Further model/personality pairs of the same manufacturer may follow directly.
        if (state.manufacturerEstaId != 0xFFFF) {
            state.rdmKey.estaId = state.manufacturerEstaId;
            state.rdmKeyState = 1;
        }
        return true;

    case K::KwRdmKey: {
        if (!checkGotFixture(keyword, state, error))
            return false;
        // A complete key on one line, independent of the estaid state machine. "1a2b,3,1" stores
        // ESTA id 0x1a2b, model 3 and personality 1.
        if (!rdmKeyPattern().match(value).hasMatch())
            return fail(error, tr("Line %1: Badly formed rdmkey").arg(line));
        const QStringList parts = value.split(QLatin1Char(','));
        spec.rdmKeys.insert(RDMKey(static_cast<std::uint16_t>(toHex(parts.at(0))),
                                   static_cast<std::uint16_t>(toHex(parts.at(1))),
                                   static_cast<std::uint8_t>(toHex(parts.at(2)) & 0xFF)));
        return true;
    }

    case K::KwAliasId: {
        if (!checkGotFixture(keyword, state, error))
            return false;
        const QRegularExpressionMatch match = aliasIdPattern().match(value);
        if (!match.hasMatch())
            return fail(error, tr("Line %1: Invalid Alias ID").arg(line));
        FixtureModelKey baseKey;
        baseKey.manufacturerId = static_cast<std::uint16_t>(toDecimal(match.captured(1)));
        baseKey.modelModeId = static_cast<std::uint16_t>(toDecimal(match.captured(2)));
        // Without an alias lookup function, every alias fails as missing.
        const FixtureModel *base = aliasLookup ? aliasLookup(baseKey) : nullptr;
        if (!base)
            return fail(error,
                        tr("Line %1: Alias is based on a fixture that is not present").arg(line));
        // The base model replaces everything parsed into the model so far, including name, class
        // and elements. Only the manufacturer changes to Custom; the base's model key is kept.
        // Lines that should override the base must therefore follow the aliasid line.
        state.model = *base;
        state.model.spec.key.manufacturerId = FixtureLibraryManufacturer::Custom;
        return true;
    }

    // There is no fixture check here; text that QUuid cannot parse gives a null uuid.
    case K::KwUuid: spec.uuid = QUuid(value); return true;

    case K::KwClass: {
        if (!checkGotFixture(keyword, state, error))
            return false;
        const int modelClass = K::findModelClass(value);
        if (modelClass == K::ModelClassNotFound)
            return fail(error, tr("Line %1: Invalid model class").arg(line));
        spec.modelClass = static_cast<FixModelClass>(modelClass);
        // Fountains are always square. Spot, wash and mirror get 60x60 element dimensions unless a
        // dimensions line came earlier, and a later dimensions line still overrides them.
        if (modelClass == FixModelClassFountain)
            spec.shape = FixModelShapeSquare;
        if ((modelClass == FixModelClassSpot || modelClass == FixModelClassWash
             || modelClass == FixModelClassMirror)
            && !state.dimensionsGiven) {
            state.dimensionX = 60;
            state.dimensionY = 60;
        }
        return true;
    }

    case K::KwElement:
        if (!checkGotFixture(keyword, state, error))
            return false;
        // The pending parameter belongs to the element being closed, so it is flushed first.
        if (state.parameterPending) {
            state.parameterPending = false;
            if (!addParamToElement(state, error))
                return false;
        }
        // An element that already has channels is complete; an "element" line right after
        // another one only renames the element.
        if (state.elementOpen && state.channelCount > 0) {
            state.elementOpen = false;
            if (!addElementToModel(state, error))
                return false;
            state.channelCount = 0;
        }
        state.element.name = value;
        state.elementOpen = true;
        return true;

    case K::KwHidden:
        if (!checkGotElement(keyword, state, error))
            return false;
        state.element.flags |= FixtureModelElement::Hidden;
        return true;

    case K::KwDimensions: {
        if (!checkGotFixture(keyword, state, error))
            return false;
        const QRegularExpressionMatch match = gridPattern().match(value);
        // A value that is not "WxH" is ignored without error. Each side must lie between 4 and
        // 1024.
        if (!match.hasMatch())
            return true;
        const std::uint32_t x = toDecimal(match.captured(1));
        const std::uint32_t y = toDecimal(match.captured(2));
        if (x < 4 || x > 1024)
            return fail(
                error,
                tr("Line %1: X dimension should be between %2 and %3").arg(line).arg(4).arg(1024));
        if (y < 4 || y > 1024)
            return fail(
                error,
                tr("Line %1: Y dimension should be between %2 and %3").arg(line).arg(4).arg(1024));
        state.dimensionX = x;
        state.dimensionY = y;
        state.dimensionsGiven = true;
        return true;
    }

    case K::KwElementCount:
        if (!checkGotElement(keyword, state, error))
            return false;
        if (state.parameterPending) {
            state.parameterPending = false;
            if (!addParamToElement(state, error))
                return false;
        }
        // elementcount closes the element directly, so the next channel-taking keyword opens a
        // fresh one.
        state.elementCount = toDecimal(value);
        state.elementOpen = false;
        if (!addElementToModel(state, error))
            return false;
        state.channelCount = 0;
        return true;

    case K::KwDimmerCurve: {
        if (!checkGotFixture(keyword, state, error))
            return false;
        const int curve = K::findDimmerCurve(value);
        if (curve == K::DimmerCurveNotFound)
            return fail(error, tr("Line %1: Invalid dimmer curve").arg(line));
        // The curve is copied into each Intensity parameter when that parameter starts, so it must
        // come before those parameter lines to take effect.
        spec.dimmerCurve = curve;
        return true;
    }

    case K::KwPatchGroup:
        if (!checkGotFixture(keyword, state, error))
            return false;
        return parsePatchGroup(value, state, error);

    case K::KwParameter: {
        if (!startNewChannel(keyword, state, error))
            return false;
        // A parameter line starts a channel whose offset is the element's current channel count.
        // It stays pending so that the following default, highlight, crossfade, type and range
        // lines land on it.
        const std::uint32_t index =
            FixtureLibraryUtils::functionIndexFromString(value, state.functionIndices);
        if (index == 0xFFFFFFFFu)
            return fail(error,
                        tr("Line %1: %2 is not a recognised function name").arg(line).arg(value));
        state.currentFunctionIndex = static_cast<std::int32_t>(index);
        if (functionName(state, index) == QLatin1String("Intensity"))
            state.parameter.dimmerCurve = static_cast<std::uint16_t>(spec.dimmerCurve);
        state.parameter.patchOffset = static_cast<std::uint16_t>(state.channelCount);
        state.parameterPending = true;
        return true;
    }

    case K::KwDeflection:
    case K::KwOffset: {
        // Deflection and offset apply to the element, according to the function of the latest
        // parameter line. With no parameter yet the name is empty and the line fails.
        const QString name = state.currentFunctionIndex < 0
                                 ? QString("")
                                 : functionName(state, std::uint32_t(state.currentFunctionIndex));
        const std::uint16_t number = static_cast<std::uint16_t>(toDecimal(value));
        const bool deflection = keyword == K::KwDeflection;
        if (name == QLatin1String("Pan")) {
            (deflection ? state.element.panDeflection : state.element.panOffset) = number;
        } else if (name == QLatin1String("Tilt")) {
            (deflection ? state.element.tiltDeflection : state.element.tiltOffset) = number;
        } else {
            const char *text = deflection
                                   ? "Line %1: deflection keyword is not allowed in function %2"
                                   : "Line %1: offset keyword is not allowed in function %2";
            return fail(error, tr(text).arg(line).arg(name));
        }
        return true;
    }

    // Default and highlight write straight into the pending parameter, cut to 16 bits.
    case K::KwDefault:
        state.parameter.defaultValue = static_cast<std::uint16_t>(toDecimal(value));
        return true;

    case K::KwHighlight:
        state.parameter.highlightValue = static_cast<std::uint16_t>(toDecimal(value));
        return true;

    // Only the two crossfade words that FixLibKeywords lists are accepted.
    case K::KwCrossfade:
        if (value == K::crossfadeString(0))
            state.parameter.crossfade = Parameter::CrossfadeLinear;
        else if (value == K::crossfadeString(1))
            state.parameter.crossfade = Parameter::CrossfadeSnap;
        else
            return fail(error, tr("Line %1: Invalid crossfade type").arg(line));
        return true;

    case K::KwType: {
        const int type = K::findParamType(value);
        if (type == K::ParamTypeNotFound)
            return fail(error, tr("Line %1: Invalid parameter type").arg(line));
        state.parameter.type = static_cast<ParamType>(type);
        return true;
    }

    case K::KwRange: {
        QString rangeError;
        // The detailed message from paramRangeFromString is dropped in favour of a general one.
        const auto range = paramRangeFromString(value, line, rangeError);
        if (!range.first)
            return fail(error, tr("Line %1: Invalid parameter range").arg(line));
        // Ranges accumulate on the pending parameter in file order.
        state.parameter.ranges.push_back(range.second);
        return true;
    }

    case K::KwGeometry: {
        const QRegularExpressionMatch match = gridPattern().match(value);
        state.geometryGiven = true;
        if (match.hasMatch()) {
            // The product is taken in 64 bits so very large sides cannot wrap past the check;
            // 100000x100000 is 10^10, which is beyond 32 bits.
            const std::uint64_t columns = toDecimal(match.captured(1));
            const std::uint64_t rows = toDecimal(match.captured(2));
            if (columns * rows > MaxElements)
                return fail(
                    error,
                    tr("Line %1: Geometry has more than %2 positions").arg(line).arg(MaxElements));
            state.gridColumns = std::uint32_t(columns);
            state.gridRows = std::uint32_t(rows);
            return true;
        }
        // Anything that is not "WxH" is a list of points, which may continue on the following
        // lines.
        state.geometryContinues = true;
        return parseCustomGeometry(value, state, error);
    }

    case K::KwPatchMap:
        if (!checkGotPatchgroup(keyword, state, error))
            return false;
        state.patchMapContinues = true;
        return parsePatchMap(value, state, error);

    case K::KwConstant: {
        if (!startNewChannel(keyword, state, error))
            return false;
        // A constant takes one channel at the current offset and holds the low byte of its value,
        // so 300 becomes 44.
        ConstChanInfo constant;
        constant.channel = static_cast<std::uint16_t>(state.channelCount);
        constant.value = static_cast<std::uint8_t>(toDecimal(value) & 0xFF);
        if (!takeChannels(state, 1, error))
            return false;
        state.element.constantChannels.push_back(constant);
        return true;
    }

    case K::KwShape: {
        if (!checkGotFixture(keyword, state, error))
            return false;
        const int shape = K::findElementShape(value);
        if (shape == K::ElementShapeNotFound)
            return fail(error, tr("Line %1: Invalid element shape").arg(line));
        spec.shape = shape;
        return true;
    }

    case K::KwInvertIntensity:
        state.element.flags |= FixtureModelElement::InvertIntensity;
        return true;

    case K::KwWhiteMode:
        // "balanced" sets neither white-mode flag, and any word other than the three fails.
        if (value == QLatin1String("subtractive"))
            state.element.flags |= FixtureModelElement::WhiteModeSubtractive;
        else if (value == QLatin1String("additive"))
            state.element.flags |= FixtureModelElement::WhiteModeAdditive;
        else if (value != QLatin1String("balanced"))
            return fail(error, tr("Line %1: Invalid white_mode \"%2\"").arg(line).arg(value));
        return true;

    case K::KwPersonality:
        spec.personality = static_cast<std::uint16_t>(toDecimal(value));
        return true;

    case K::KwGenerator: {
        const QRegularExpressionMatch match = generatorPattern().match(value);
        // A generator value that does not match is ignored.
        if (match.hasMatch())
            spec.generatorVersion = static_cast<std::uint16_t>((toDecimal(match.captured(1)) << 8)
                                                               | toDecimal(match.captured(2)));
        return true;
    }

    case K::KwHueParams: {
        if (!startNewChannel(keyword, state, error))
            return false;
        // Subtracting the tables already present keeps the total across all elements within
        // MaxHueTables, and std::min keeps that unsigned subtraction from going below zero.
        const std::uint32_t count = toDecimal(value);
        // Each hue parameter brings a 2 KiB table: the count is bounded before anything is
        // made for it.
        if (count == 0
            || count > MaxHueTables
                           - std::min<std::size_t>(MaxHueTables, state.model.hueTables.size()))
            return fail(error, tr("Line %1: invalid number of hueparams").arg(line));
        // The hue channels are the next count channels, with one table per channel. With 5
        // channels already taken and count 2, channels 5 and 6 become hue channels and two empty
        // tables are added.
        const std::uint32_t first = state.channelCount;
        if (!takeChannels(state, count, error))
            return false;
        state.model.hueTables.resize(state.model.hueTables.size() + count);
        for (std::uint32_t i = 0; i < count; ++i)
            state.element.hueChannels.push_back(static_cast<std::uint16_t>(first + i));
        state.element.flags |= FixtureModelElement::HasHueParams;
        state.marks.hueParamsSeen = true;
        return true;
    }

    case K::KwHueTable:
        // huetable and huewhite both need hueparams on the current element.
        if (!(state.element.flags & FixtureModelElement::HasHueParams))
            return fail(error, tr("Line %1: huetable keyword without hueparams keyword").arg(line));
        state.hueTableContinues = true;
        return parseHueTable(value, state, error);

    case K::KwHueWhite: {
        if (!(state.element.flags & FixtureModelElement::HasHueParams))
            return fail(error, tr("Line %1: huetable keyword without hueparams keyword").arg(line));
        const QRegularExpressionMatch match = listPattern().match(value);
        const QStringList items =
            match.hasMatch() ? match.captured(1).split(QLatin1Char(',')) : QStringList();
        // huewhite needs exactly one value per hue table of the whole model. With two tables,
        // "255, 200" sets their white values in table order.
        if (!match.hasMatch() || std::size_t(items.size()) != state.model.hueTables.size())
            return fail(error, tr("Line %1: Badly formed huewhite").arg(line));
        for (int i = 0; i < items.size(); ++i)
            state.model.hueTables[std::size_t(i)].whiteValue =
                static_cast<std::uint8_t>(toDecimal(items.at(i).trimmed()) & 0xFF);
        return true;
    }

    case K::KwDuplicate:
        if (!startNewChannel(keyword, state, error))
            return false;
        return parseDuplicate(value, state, error);

    case K::KwName:
        if (!checkGotFixture(keyword, state, error))
            return false;
        // A name line overrides the name given on the fixture line.
        spec.name = value;
        return true;

    case K::KwYoke:
        if (!checkGotFixture(keyword, state, error))
            return false;
        // yoke sets the spot class, which a later class line can still change.
        spec.modelClass = FixModelClassSpot;
        return true;

    default:
        // Words outside the table, lines without "=", and the retired keywords "standard"
        // and "patchdirection".
        return fail(error, tr("Unrecognised keyword at line %1").arg(line));
    }
}

// Ends the current channel run: it flushes the pending parameter, resolves the group name to a
// patch point type, and starts a new run with no channels in the current element.
bool FixtureLibraryParser::parsePatchGroup(const QString &value, ParseState &state, QString &error)
{
    if (state.parameterPending) {
        state.parameterPending = false;
        if (!addParamToElement(state, error))
            return false;
    }

    FixtureModel::PatchPointNames &names = state.model.patchPointNames;
    std::uint32_t type = 0;
    if (value == FixLibKeywords::patchpointTypeString(PatchPoint::Fixture)) {
        const auto named = names.find(PatchPoint::Fixture);
        // A second fixture patch group anywhere in the definition fails.
        if (named != names.end() && !named->second.isEmpty())
            return fail(error, tr("Line %1: Invalid patch group").arg(state.lineNumber));
        type = PatchPoint::Fixture;
        names[type] = tr("Fixture");
    } else if (value == FixLibKeywords::patchpointTypeString(PatchPoint::Intensity)) {
        if (!names.empty() && names.begin()->first == 0 && !names.begin()->second.isEmpty())
            return fail(error, tr("Line %1: Invalid patch group").arg(state.lineNumber));
        type = PatchPoint::Intensity;
        names[type] = tr("Intensity");
    } else {
        // Any other name reuses the type already given to the same name. A new name gets one above
        // the highest type so far, or 0 when the map is empty, and at most 256 names fit.
        const auto named = std::find_if(names.begin(), names.end(),
                                        [&](const auto &entry) { return entry.second == value; });
        if (named != names.end()) {
            type = named->first;
        } else {
            if (names.size() > 255)
                return fail(
                    error,
                    tr("Line %1: Patch point %2 not found").arg(state.lineNumber).arg(value));
            type = names.empty() ? 0 : names.rbegin()->first + 1;
            names[type] = value;
        }
    }
    state.currentPatchPoint = type;

    std::list<PatchPointData> &runs = state.element.patchPoints;
    if (!runs.empty()) {
        // A type may repeat only as the directly preceding run: groups A, A are allowed, while A,
        // B, A fail. That is why the last run is left out of the search.
        const bool earlierRun =
            std::any_of(runs.begin(), std::prev(runs.end()), [type](const PatchPointData &run) {
                return run.patchPointType == PatchPointType(type);
            });
        if (earlierRun)
            return fail(
                error,
                tr("Line %1: Non-adjacent multiple patchgroups of the same name are not allowed")
                    .arg(state.lineNumber));
    }
    // A new run is pushed even when its type equals the last one.
    runs.push_back(PatchPointData{PatchPointType(type), 0});
    return true;
}

// Copies an earlier parameter's channels in this element onto the next free channels.
bool FixtureLibraryParser::parseDuplicate(const QString &value, ParseState &state, QString &error)
{
    const std::uint32_t index =
        FixtureLibraryUtils::functionIndexFromString(value, state.functionIndices);
    if (index == 0xFFFFFFFFu)
        return fail(
            error,
            tr("Line %1: %2 is not a recognised function name").arg(state.lineNumber).arg(value));
    const auto source = state.element.parameters.find(index);
    if (source == state.element.parameters.end())
        return fail(error, tr("No parameter '%1' to duplicate")
                               .arg(FixtureLibraryUtils::functionNameFromIndex(
                                   index, state.functionIndices)));
    // from is the source parameter's offset and to is the next free channel. to-from must not
    // exceed the channels in the latest run, so the source cannot lie in an earlier patch group.
    // For example, a source at 2 with next channel 5 in a run of 5 channels passes, since 3 <= 5.
    const std::uint32_t from = source->second.patchOffset;
    const std::uint32_t to = state.channelCount;
    const std::uint32_t inRun =
        state.element.patchPoints.empty() ? 0 : state.element.patchPoints.back().channelCount;
    if (from > to || inRun < to - from)
        return fail(error, tr("Duplicate parameter must be with same patch group"));
    // A 16-bit source needs two duplicate channels, each pointing at the matching source channel.
    const std::uint32_t count = source->second.is16Bit() ? 2 : 1;
    if (!takeChannels(state, count, error))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        DuplicateChanInfo duplicate;
        duplicate.channel = static_cast<std::uint16_t>(to + i);
        duplicate.sourceChannel = static_cast<std::uint16_t>(from + i);
        state.element.duplicateChannels.push_back(duplicate);
    }
    return true;
}

std::pair<bool, ParamRange> FixtureLibraryParser::paramRangeFromString(const QString &value,
                                                                       std::uint32_t lineNumber,
                                                                       QString &error)
{
    const QRegularExpressionMatch match = rangePattern().match(value);
    if (!match.hasMatch()) {
        error = tr("Line %1: Badly formed parameter range").arg(lineNumber);
        return {false, ParamRange()};
    }

    // A number too long for 32 bits is out of bounds as well.
    auto readValue = [&](const QString &text, std::uint32_t &number) {
        bool ok = false;
        number = text.toUInt(&ok, 10);
        // Values must fit in 16 bits: 65535 passes, while 65536 and non-numbers fail.
        if (ok && number < 65536)
            return true;
        error = tr("Line %1: Range value %2 is out of bounds").arg(lineNumber).arg(text);
        return false;
    };

    ParamRange range(0, 0, QString(), 0, RangeMode());
    std::uint32_t first = 0;
    if (!readValue(match.captured(QStringLiteral("val1")), first))
        return {false, ParamRange()};

    const QString singleLabel = match.captured(QStringLiteral("label"));
    // "value, label" makes a single value, with low and high equal.
    if (!singleLabel.isEmpty()) {
        range.low = range.high = static_cast<std::uint16_t>(first);
        range.flags |= ParamRange::SingleValue;
        range.label = singleLabel;
    } else {
        std::uint32_t second = 0;
        if (!readValue(match.captured(QStringLiteral("val2")), second))
            return {false, ParamRange()};
        // A descending pair is stored ascending with the Inverted flag, so "200, 100" gives low
        // 100 and high 200.
        if (second < first) {
            range.low = static_cast<std::uint16_t>(second);
            range.high = static_cast<std::uint16_t>(first);
            range.flags |= ParamRange::Inverted;
        } else {
            range.low = static_cast<std::uint16_t>(first);
            range.high = static_cast<std::uint16_t>(second);
        }
        const QString mix = FixLibKeywords::rangeModifierString(FixLibKeywords::ModifierMix);
        const QString label2 = match.captured(QStringLiteral("label2"));
        // The third field is either the mix modifier word or the label. A fourth field is a
        // modifier word, or failing that a label, which then replaces the third.
        if (!label2.isEmpty()) {
            if (label2 == mix)
                range.flags |= ParamRange::Proportional;
            else
                range.label = label2;
        }
        const QString modifier = match.captured(QStringLiteral("modifier"));
        if (!modifier.isEmpty()) {
            if (modifier == mix)
                range.flags |= ParamRange::Proportional;
            else if (modifier
                     == FixLibKeywords::rangeModifierString(FixLibKeywords::ModifierCentre))
                range.flags |= ParamRange::Centre;
            else if (modifier == FixLibKeywords::rangeModifierString(FixLibKeywords::ModifierWrap))
                range.flags |= ParamRange::Wrap;
            else
                range.label = modifier;
        }
    }

    // The label then adds flags: a trailing "+" sets PlusLabel, and each range-mode word found in
    // it, matched case-sensitively, sets its mode bit.
    if (range.label.endsWith(QLatin1Char('+')))
        range.flags |= ParamRange::PlusLabel;
    for (int mode = 0; mode < RangeMode::ModeCount; ++mode) {
        if (range.label.contains(FixLibKeywords::rangeModeString(mode), Qt::CaseSensitive))
            range.mode.set(mode);
    }
    return {true, range};
}

bool FixtureLibraryParser::parseCustomGeometry(const QString &line, ParseState &state,
                                               QString &error)
{
    // Whitespace is removed first, so "( 1 , 2 )" reads like "(1,2)".
    static const QRegularExpression whiteSpace(QStringLiteral("\\s"));
    QString text = line;
    text.remove(whiteSpace);
    QRegularExpressionMatchIterator it = pointPattern().globalMatch(text);
    if (!it.hasNext())
        return fail(error, tr("Line %1: Badly formed geometry").arg(state.lineNumber));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Points are kept as written; finishFixture scales them by the element dimensions.
        state.points.emplace_back(match.captured(1).toFloat(), match.captured(2).toFloat());
    }
    // A trailing backslash keeps the geometry open for the next line.
    if (!text.endsWith(QLatin1Char('\\')))
        state.geometryContinues = false;
    return true;
}

bool FixtureLibraryParser::parsePatchMap(const QString &line, ParseState &state, QString &error)
{
    const QRegularExpressionMatch match = continuedListPattern().match(line);
    if (!match.hasMatch())
        return fail(error, tr("Line %1: Badly formed patchmap").arg(state.lineNumber));
    std::vector<PatchMapEntry> &patchMap = state.model.patchMap;
    for (const QString &item : match.captured(1).split(QLatin1Char(','))) {
        const QString number = item.trimmed();
        // Patch map numbers are 1-based in the file and stored 0-based against the current patch
        // group. An empty item gives an empty entry.
        const PatchMapEntry entry =
            number.isEmpty() ? PatchMapEntry()
                             : PatchMapEntry(PatchPointType(state.currentPatchPoint),
                                             static_cast<std::uint16_t>(toDecimal(number) - 1));
        // A later patchmap, belonging to another patch group, overlays the earlier one position by
        // position, and its empty items leave the earlier entries in place. For example, "1,,3"
        // followed by ",2," gives entries 1, 2 (from the second group) and 3.
        if (state.patchMapPosition < patchMap.size()) {
            if (!number.isEmpty())
                patchMap[state.patchMapPosition] = entry;
        } else {
            patchMap.push_back(entry);
        }
        // The position carries over continuation lines and returns to 0 when the map ends.
        ++state.patchMapPosition;
    }
    if (!line.endsWith(QLatin1Char('\\'))) {
        state.patchMapContinues = false;
        state.patchMapPosition = 0;
    }
    return true;
}

bool FixtureLibraryParser::parseHueTable(const QString &line, ParseState &state, QString &error)
{
    const QRegularExpressionMatch match = continuedListPattern().match(line);
    if (!match.hasMatch())
        return fail(error, tr("Line %1: Badly formed huetable").arg(state.lineNumber));
    std::vector<HueTable> &tables = state.model.hueTables;
    if (tables.empty())
        return fail(error, tr("Hue table is incorrect size"));
    // Values are interleaved, with the table number changing fastest. With two tables, "a,b,c,d"
    // fills table 0 step 0, table 1 step 0, table 0 step 1, then table 1 step 1.
    for (const QString &item : match.captured(1).split(QLatin1Char(','))) {
        // Values past the last entry have nowhere to go.
        if (state.hueTablePosition >= std::int32_t(HueTable::StepCount)
            || state.hueTableNumber >= tables.size())
            return fail(error, tr("Hue table is incorrect size"));
        tables[state.hueTableNumber].table[std::size_t(state.hueTablePosition)] =
            static_cast<std::uint8_t>(toDecimal(item.trimmed()) & 0xFF);
        if (++state.hueTableNumber == tables.size()) {
            state.hueTableNumber = 0;
            ++state.hueTablePosition;
        }
    }
    if (!line.endsWith(QLatin1Char('\\'))) {
        state.hueTableContinues = false;
        // A finished table must supply exactly StepCount values for every hue table, ending with
        // the table number back at 0.
        if (state.hueTableNumber != 0
            || state.hueTablePosition != std::int32_t(HueTable::StepCount))
            return fail(error, tr("Hue table is incorrect size"));
    }
    return true;
}

// Closes whatever is still open and checks the whole fixture. It handles the pending parameter,
// then the element, then the model id and class rules, the pending RDM key, tilt inversion,
// geometry and dimensions, and finally the model's own validation.
bool FixtureLibraryParser::finishFixture(ParseState &state, QString &error)
{
    if (state.parameterPending) {
        state.parameterPending = false;
        if (!addParamToElement(state, error))
            return false;
    }
    if (state.elementOpen) {
        state.elementOpen = false;
        if (!addElementToModel(state, error))
            return false;
        state.channelCount = 0;
    }

    FixtureModelSpec &spec = state.model.spec;
    // NoModelKey counts as having no model id, and only the Custom manufacturer may go without
    // one.
    if (spec.key.manufacturerId != FixtureLibraryManufacturer::Custom
        && spec.key.modelModeId == NoModelKey)
        return fail(error, tr("Non-custom fixtures must have a model ID"));
    if (spec.modelClass == FixModelClassUnknown)
        return fail(error, tr("Model class is not set"));

    // As when an estaid line follows, a key left without a personality is stored with personality
    // 0.
    if (state.rdmKeyState == 2) {
        state.rdmKey.rdmPersonality = 0;
        spec.rdmKeys.insert(state.rdmKey);
    }
    // Mirrors have tilt inverted on every element.
    for (FixtureModelElement &element : state.model.elements)
        element.invertTilt = spec.modelClass == FixModelClassMirror;

    spec.geometry.clear();
    // Geometry comes from custom points if there are any, otherwise from a grid line, otherwise
    // one position per visible element in a row.
    if (!state.points.empty()) {
        // Points are scaled to 65536 per element dimension. With 60x60, the point (30, 60) becomes
        // 32768 and 65536 before conversion.
        for (const auto &point : state.points) {
            // Single precision, as definitions have always been placed.
            spec.geometry.emplace_back(
                toFixedPoint(point.first * 65536.0f / float(state.dimensionX)),
                toFixedPoint(point.second * 65536.0f / float(state.dimensionY)));
        }
    } else if (state.geometryGiven) {
        // A grid places one position per cell, one unit apart, row by row. 2x2 gives (0,0), (1,0),
        // (0,1) and (1,1) in units of 65536.
        for (std::uint32_t row = 0; row < state.gridRows; ++row) {
            for (std::uint32_t column = 0; column < state.gridColumns; ++column)
                spec.geometry.emplace_back(toFixedPoint(column * 65536.0),
                                           toFixedPoint(row * 65536.0));
        }
    } else {
        std::uint32_t visible = 0;
        for (const FixtureModelElement &element : state.model.elements) {
            // Hidden elements get no position, so positions stay consecutive: visible elements 0
            // and 2 land at 0 and 1.
            if (!(element.flags & FixtureModelElement::Hidden))
                spec.geometry.emplace_back(toFixedPoint(visible++ * 65536.0), 0);
        }
    }
    // Dimensions are clamped to 16 bits for the spec.
    spec.setElementDimensions(
        static_cast<std::uint16_t>(std::min<std::uint32_t>(state.dimensionX, 0xFFFF)),
        static_cast<std::uint16_t>(std::min<std::uint32_t>(state.dimensionY, 0xFFFF)));

    // A custom fixture or alias without a uuid line is given its identity by the library
    // after parsing; until then it must not fail for lacking one.
    const bool identityPending = spec.key.manufacturerId == FixtureLibraryManufacturer::Custom
                                 && spec.key.modelModeId == NoModelKey && spec.uuid.isNull();
    if (identityPending)
        spec.uuid = QUuid(0x1u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    QString invalid;
    const bool valid = state.model.validate(&invalid);
    // The uuid is cleared again after validation, so the returned model still carries a null uuid
    // for the library to fill.
    if (identityPending)
        spec.uuid = QUuid();
    // error is written only when validation fails.
    return valid || fail(error, invalid);
}
