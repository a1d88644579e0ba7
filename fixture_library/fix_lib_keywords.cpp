/*
 * Holds the fixture text format's word tables as function-local statics and translates between
 * numbers and words in both directions. A word's number is its position in its table. The *String
 * functions index a table behind a bounds check. The find functions search with
 * QStringList::indexOf and turn a miss into the caller's not-found number. Range modes and range
 * modifiers share one table, with the modifiers starting at RangeModeCount, and function names
 * come from the built-in function definitions instead of a table here.
 */
#include "fixture_library/fix_lib_keywords.h"

#include <QFile>
#include <QStringList>

#include "model/fixtures/fixture_model_element.h"

namespace {

// The tables are built on first use; every caller goes through these functions, so they
// are complete before the first library file is read.
const QStringList &keywords()
{
    // The order must match the Keyword enum, since keywordString and addKeywordToFile index this
    // table by enum value; KwPatchDirection, 45, is the last of the 46 words, matching
    // KeywordCount.
    static const QStringList table = {
        QStringLiteral("//"),           QStringLiteral("version"),
        QStringLiteral("count"),        QStringLiteral("fixture"),
        QStringLiteral("manuid"),       QStringLiteral("modelid"),
        QStringLiteral("modeid"),       QStringLiteral("estaid"),
        QStringLiteral("rdmmodelid"),   QStringLiteral("rdmmodeid"),
        QStringLiteral("rdmkey"),       QStringLiteral("aliasid"),
        QStringLiteral("uuid"),         QStringLiteral("class"),
        QStringLiteral("standard"),     QStringLiteral("element"),
        QStringLiteral("hidden"),       QStringLiteral("dimensions"),
        QStringLiteral("elementcount"), QStringLiteral("dimmercurve"),
        QStringLiteral("output"),       QStringLiteral("patchgroup"),
        QStringLiteral("parameter"),    QStringLiteral("movement"),
        QStringLiteral("deflection"),   QStringLiteral("offset"),
        QStringLiteral("default"),      QStringLiteral("highlight"),
        QStringLiteral("crossfade"),    QStringLiteral("type"),
        QStringLiteral("range"),        QStringLiteral("geometry"),
        QStringLiteral("patchmap"),     QStringLiteral("constant"),
        QStringLiteral("shape"),        QStringLiteral("invert_intensity"),
        QStringLiteral("white_mode"),   QStringLiteral("personality"),
        QStringLiteral("generator"),    QStringLiteral("hueparams"),
        QStringLiteral("huetable"),     QStringLiteral("huewhite"),
        QStringLiteral("duplicate"),    QStringLiteral("name"),
        QStringLiteral("yoke"),         QStringLiteral("patchdirection"),
    };
    return table;
}

// The eleven range modes followed by the three modifiers.
const QStringList &rangeWords()
{
    static const QStringList table = {
        QStringLiteral("continuous"), QStringLiteral("snap"),  QStringLiteral("spin>"),
        QStringLiteral("spin<"),      QStringLiteral("spin="), QStringLiteral("index"),
        QStringLiteral(">>"),         QStringLiteral("<<"),    QStringLiteral("<>"),
        QStringLiteral("shake"),      QStringLiteral("scan"),  QStringLiteral("%"),
        QStringLiteral("CENTRE"),     QStringLiteral("WRAP"),
    };
    return table;
}
// Splits rangeWords: positions 0 to 10 are modes and 11 to 13 are modifiers.
constexpr int RangeModeCount = 11;
constexpr int RangeModifierCount = 3;

const QStringList &patchPointWords()
{
    static const QStringList table = {QStringLiteral("intensity"), QStringLiteral("fixture")};
    return table;
}

const QStringList &crossfadeWords()
{
    static const QStringList table = {QStringLiteral("linear"), QStringLiteral("snap")};
    return table;
}

const QStringList &modelClassWords()
{
    // Eleven words, so ModelClassNotFound (11) is one past the last. The same holds for the other
    // find tables: ParamTypeNotFound 4, DimmerCurveNotFound 8, ElementShapeNotFound 2.
    static const QStringList table = {
        QStringLiteral("unknown"),    QStringLiteral("conventional"), QStringLiteral("accessory"),
        QStringLiteral("controller"), QStringLiteral("led"),          QStringLiteral("spot"),
        QStringLiteral("wash"),       QStringLiteral("mirror"),       QStringLiteral("media"),
        QStringLiteral("dali"),       QStringLiteral("fountain"),
    };
    return table;
}

const QStringList &paramTypeWords()
{
    static const QStringList table = {QStringLiteral("ltp8bit"), QStringLiteral("htp8bit"),
                                      QStringLiteral("ltp16bit"), QStringLiteral("htp16bit")};
    return table;
}

const QStringList &dimmerCurveWords()
{
    static const QStringList table = {
        QStringLiteral("linear"),    QStringLiteral("nondim"),     QStringLiteral("prewarm5"),
        QStringLiteral("prewarm10"), QStringLiteral("accelerate"), QStringLiteral("brake"),
        QStringLiteral("damped"),    QStringLiteral("squarelaw"),
    };
    return table;
}

const QStringList &elementShapeWords()
{
    static const QStringList table = {QStringLiteral("square"), QStringLiteral("circular")};
    return table;
}

const QStringList &kindWords()
{
    // The ten positions are what kindString accepts; position 9 is the eight single letters
    // joined.
    static const QStringList table = {
        QStringLiteral("i"), QStringLiteral("p"),        QStringLiteral("c"), QStringLiteral("b"),
        QStringLiteral("s"), QStringLiteral("m"),        QStringLiteral("l"), QStringLiteral("a"),
        QString(""),         QStringLiteral("ipcbsmla"),
    };
    return table;
}

QString wordAt(const QStringList &table, int position)
{
    // Any position outside the table, including a negative one, gives an empty string instead of
    // an assertion from QStringList::at.
    return position >= 0 && position < table.size() ? table.at(position) : QString("");
}

int findWord(const QStringList &table, const QString &word, int notFound)
{
    const int position = table.indexOf(word);
    // indexOf gives -1 for a miss, which becomes the table's own not-found number; for example
    // "dali" gives 9 and "Dali" gives ModelClassNotFound, because the match is case-sensitive.
    return position < 0 ? notFound : position;
}

} // namespace

const QString &FixLibKeywords::keywordString(int keyword)
{
    // The result is returned by reference, so the out-of-range answer needs an object that
    // outlives the call.
    static const QString none("");
    return keyword >= 0 && keyword < KeywordCount ? keywords().at(keyword) : none;
}

int FixLibKeywords::findKeyword(const QString &word)
{
    // Unlike the other find functions, a miss is returned as indexOf's -1 and is not mapped to a
    // not-found number.
    return keywords().indexOf(word);
}

bool FixLibKeywords::addKeywordToFile(QFile &file, int keyword, const QString &value)
{
    if (keyword < 0 || keyword >= KeywordCount)
        return false;
    // Builds the whole line, for example "class = spot\n", before encoding it, so the file gets
    // one write per keyword.
    const QByteArray line =
        (keywords().at(keyword) + QStringLiteral(" = ") + value + QLatin1Char('\n')).toUtf8();
    return file.write(line) > 0;
}

QString FixLibKeywords::rangeModeString(int mode)
{
    return mode >= 0 && mode < RangeModeCount ? rangeWords().at(mode) : QString("");
}

QString FixLibKeywords::rangeModifierString(int modifier)
{
    // A modifier is looked up past the eleven modes: ModifierCentre (1) reads position 12,
    // "CENTRE".
    return modifier >= 0 && modifier < RangeModifierCount
               ? rangeWords().at(RangeModeCount + modifier)
               : QString("");
}

QString FixLibKeywords::patchpointTypeString(int type)
{
    // The type number itself indexes the two-word table, so only these two types ever reach it;
    // every other type gives a null string.
    return type == PatchPoint::Intensity || type == PatchPoint::Fixture ? patchPointWords().at(type)
                                                                        : QString();
}

QString FixLibKeywords::crossfadeString(int position)
{
    return wordAt(crossfadeWords(), position);
}

QString FixLibKeywords::modelClassString(int modelClass)
{
    return wordAt(modelClassWords(), modelClass);
}

int FixLibKeywords::findModelClass(const QString &word)
{
    return findWord(modelClassWords(), word, ModelClassNotFound);
}

QString FixLibKeywords::paramTypeString(int type)
{
    return wordAt(paramTypeWords(), type);
}

int FixLibKeywords::findParamType(const QString &word)
{
    return findWord(paramTypeWords(), word, ParamTypeNotFound);
}

QString FixLibKeywords::dimmerCurveString(int curve)
{
    return wordAt(dimmerCurveWords(), curve);
}

int FixLibKeywords::findDimmerCurve(const QString &word)
{
    return findWord(dimmerCurveWords(), word, DimmerCurveNotFound);
}

QString FixLibKeywords::elementShapeString(int shape)
{
    return wordAt(elementShapeWords(), shape);
}

int FixLibKeywords::findElementShape(const QString &word)
{
    return findWord(elementShapeWords(), word, ElementShapeNotFound);
}

QString FixLibKeywords::kindString(int kind)
{
    return wordAt(kindWords(), kind);
}

QString FixLibKeywords::functionString(int function)
{
    // A negative number is refused before the unsigned cast, which would otherwise turn -1 into
    // 0xFFFFFFFF and search for it; a number with no definition also gives an empty string.
    const StaticFuncDef *def = function < 0 ? nullptr : findStaticFuncDef(std::uint32_t(function));
    return def ? def->name : QString("");
}
