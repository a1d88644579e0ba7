#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include <QString>

#include "fixture_library/fixture_library_types.h"
#include "model/fixtures/fixture_model.h"
#include "model/fixtures/function.h"

class QIODevice;

// Readers of the library's three text formats: "manufacturers.txt", "functions.txt" and
// fixture definition files. Nothing is kept between calls: one fixture definition is
// built in a ParseState made for its parseFixtureModel call.
class FixtureLibraryParser
{
public:
    using ManufacturerMap = std::map<std::uint16_t, FixtureLibraryTypes::Manufacturer>;
    using FunctionIndexMap = std::map<QString, std::uint16_t>;
    // The winning library model of a key, or null; finds the base of an alias.
    using AliasLookup = std::function<const FixtureModel *(const FixtureModelKey &)>;

    // Limits that keep a damaged or hostile definition from exhausting memory.
    // Element numbers are 16-bit.
    static constexpr std::uint32_t MaxElements = FixtureModel::MaxElements;
    // What the copies of all elements of one model may take, as estimated before copying.
    static constexpr std::uint64_t MaxModelBytes = 64u * 1024u * 1024u;
    // Hue tables of one model (2 KiB each).
    static constexpr std::uint32_t MaxHueTables = 512;
    // Channel numbers within an element are 16-bit.
    static constexpr std::uint32_t MaxElementChannels = 0xFFFF;

    struct ParseFixtureModelParams
    {
        const ManufacturerMap &manufacturers;
        const std::vector<Function> &functions;
        const FunctionIndexMap &functionIndices;
        AliasLookup aliasLookup;
    };

    // What the element being built holds so far, by function; decides its colour model
    // when it is closed.
    struct ColourMarks
    {
        bool intensity = false;
        bool colourTemperature = false;
        bool cyan = false;
        bool magenta = false;
        bool yellow = false;
        bool white = false;
        bool warmWhite = false;
        bool coolWhite = false;
        bool amber = false;
        bool hue = false;
        bool saturation = false;
        bool brightness = false;
        bool hueParamsSeen = false; // lasts for the whole fixture
        bool intensity16Bit = false;
        bool cmy16Bit = false;
    };

    struct ParseState
    {
        explicit ParseState(const ParseFixtureModelParams &params);

        std::uint32_t lineNumber = 0;
        const ManufacturerMap &manufacturers;
        const std::vector<Function> &functions;
        const FunctionIndexMap &functionIndices;
        FixtureModel model;
        FixtureModelElement element;
        std::uint16_t manufacturerEstaId = 0xFFFF;
        RDMKey rdmKey{0xFFFF, 0xFFFF, 255};
        std::uint32_t rdmKeyState = 0; // 0 nothing pending, 1 manufacturer known, 2 model id known
        std::uint32_t elementCount = 1;
        std::int32_t currentFunctionIndex = -1;
        Parameter parameter;
        std::uint32_t currentPatchPoint = PatchPoint::None;
        std::uint32_t channelCount = 0;
        bool fixtureSeen = false;
        bool elementOpen = false;
        bool parameterPending = false;
        std::uint32_t dimensionX = 0xFFFF;
        std::uint32_t dimensionY = 0xFFFF;
        bool dimensionsGiven = false;
        std::uint32_t gridColumns = 1;
        std::uint32_t gridRows = 1;
        std::vector<std::pair<float, float>> points;
        bool geometryContinues = false;
        bool geometryGiven = false;
        bool patchMapContinues = false;
        std::uint32_t patchMapPosition = 0;
        bool hueTableContinues = false;
        std::int32_t hueTablePosition = 0;
        std::uint32_t hueTableNumber = 0;
        ColourMarks marks;
        // A built-in function that a virtual parameter needed and the library lacks.
        QString missingVirtualFunction;
        // Estimated size of the elements added so far.
        std::uint64_t modelBytes = 0;
    };

    // Each callback runs once per matching line, in file order.
    static void parseManufacturers(
        QIODevice &device,
        const std::function<void(const FixtureLibraryTypes::Manufacturer &)> &add);
    static void parseFunctions(QIODevice &device, const std::function<void(const Function &)> &add);
    // The error text (empty on success) and the model as far as it was built.
    static std::pair<QString, FixtureModel> parseFixtureModel(
        QIODevice &device, const ParseFixtureModelParams &params);

    static void stripComment(QString &line);
    // The keyword number or -1; the line becomes the value.
    static int findAndStripKeyword(QString &line);
    static bool parseKeyword(int keyword, const QString &value, ParseState &state, QString &error,
                             const AliasLookup &aliasLookup);
    static bool checkGotFixture(int keyword, ParseState &state, QString &error);
    static bool checkGotElement(int keyword, ParseState &state, QString &error);
    static bool checkGotPatchgroup(int keyword, ParseState &state, QString &error);
    static bool startNewChannel(int keyword, ParseState &state, QString &error);
    static std::pair<bool, ParamRange> paramRangeFromString(const QString &value,
                                                            std::uint32_t lineNumber,
                                                            QString &error);
    static bool parseCustomGeometry(const QString &line, ParseState &state, QString &error);
    static bool parsePatchMap(const QString &line, ParseState &state, QString &error);
    static bool parseHueTable(const QString &line, ParseState &state, QString &error);

    // Element assembly: the finished parameter into its element, the finished element
    // (with its colour model completed) into the model.
    static bool addParamToElement(ParseState &state, QString &error);
    static bool addElementToModel(ParseState &state, QString &error);
    static void addVirtualParam(ParseState &state, const QString &functionName, ParamType type,
                                std::uint16_t defaultValue);

private:
    static bool parsePatchGroup(const QString &value, ParseState &state, QString &error);
    static bool parseDuplicate(const QString &value, ParseState &state, QString &error);
    static bool finishFixture(ParseState &state, QString &error);
};

// Function names to function indices and back.
class FixtureLibraryUtils
{
public:
    // 0xFFFFFFFF when the name is not known.
    static std::uint32_t functionIndexFromString(const QString &name,
                                                 const FixtureLibraryParser::FunctionIndexMap &map);
    // The first name in map order with that index; empty when none.
    static QString functionNameFromIndex(std::uint32_t index,
                                         const FixtureLibraryParser::FunctionIndexMap &map);
};
