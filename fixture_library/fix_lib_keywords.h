#pragma once

#include <QString>

#include "model/fixtures/function.h"

class QFile;

// The vocabulary of the fixture text format: the keywords of a fixture definition and the
// word tables of its values. Every look-up is exact and case-sensitive; a word that is not
// in its table gives the table's not-found number.
class FixLibKeywords
{
public:
    // Keyword numbers: positions in the keyword table, passed by writers to addKeywordToFile.
    enum Keyword : int {
        KwComment = 0,
        KwVersion = 1,
        KwCount = 2,
        KwFixture = 3,
        KwManuId = 4,
        KwModelId = 5,
        KwModeId = 6,
        KwEstaId = 7,
        KwRdmModelId = 8,
        KwRdmModeId = 9,
        KwRdmKey = 10,
        KwAliasId = 11,
        KwUuid = 12,
        KwClass = 13,
        KwStandard = 14,
        KwElement = 15,
        KwHidden = 16,
        KwDimensions = 17,
        KwElementCount = 18,
        KwDimmerCurve = 19,
        KwOutput = 20,
        KwPatchGroup = 21,
        KwParameter = 22,
        KwMovement = 23,
        KwDeflection = 24,
        KwOffset = 25,
        KwDefault = 26,
        KwHighlight = 27,
        KwCrossfade = 28,
        KwType = 29,
        KwRange = 30,
        KwGeometry = 31,
        KwPatchMap = 32,
        KwConstant = 33,
        KwShape = 34,
        KwInvertIntensity = 35,
        KwWhiteMode = 36,
        KwPersonality = 37,
        KwGenerator = 38,
        KwHueParams = 39,
        KwHueTable = 40,
        KwHueWhite = 41,
        KwDuplicate = 42,
        KwName = 43,
        KwYoke = 44,
        KwPatchDirection = 45,
    };
    static constexpr int KeywordCount = 46;

    enum RangeModifierId : int {
        ModifierMix = 0,    // "%"
        ModifierCentre = 1, // "CENTRE"
        ModifierWrap = 2,   // "WRAP"
    };

    // Not-found numbers of the word tables.
    static constexpr int ModelClassNotFound = 11;
    static constexpr int ParamTypeNotFound = 4;
    static constexpr int DimmerCurveNotFound = 8;
    static constexpr int ElementShapeNotFound = 2;

    // An empty string for a number outside 0..45.
    static const QString &keywordString(int keyword);
    static int findKeyword(const QString &word);
    // Writes "keyword = value" and a line feed in UTF-8 in one write. The value must hold
    // neither a line break nor "//": both would change what the parser reads back.
    static bool addKeywordToFile(QFile &file, int keyword, const QString &value);

    // The other look-ups give an empty string for a number outside their table.
    static QString rangeModeString(int mode);
    static QString rangeModifierString(int modifier);
    // A null string for the types without a word of their own.
    static QString patchpointTypeString(int type);
    static QString crossfadeString(int position);
    static QString modelClassString(int modelClass);
    static int findModelClass(const QString &word);
    static QString paramTypeString(int type);
    static int findParamType(const QString &word);
    static QString dimmerCurveString(int curve);
    static int findDimmerCurve(const QString &word);
    static QString elementShapeString(int shape);
    static int findElementShape(const QString &word);
    static QString kindString(int kind);
    // The name of the built-in function with that number.
    static QString functionString(int function);
};
