/*
 * Checks the keyword tables of FixLibKeywords and the line helpers of FixtureLibraryParser.
 * Keyword numbers are positions in the keyword table, so keywordString and findKeyword must map
 * each word and number both ways. The smaller word tables answer a fixed not-found number per
 * table instead of -1. addKeywordToFile writes one "keyword = value" line in UTF-8.
 * findAndStripKeyword and stripComment split and trim a raw library line.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "fixture_library/fix_lib_keywords.h"
#include "fixture_library/fixture_library_parser.h"
#include "support/file_bytes.h"
#include "support/qt_print.h"

namespace {

// Each pair is checked both ways, so a word moved within the table breaks both the number-to-word
// lookup and the word-to-number lookup.
TEST(FixLibKeywords, KeywordNumbersAreTheTablePositions)
{
    const struct
    {
        int number;
        const char *word;
    } cases[] = {
        {0, "//"},
        {1, "version"},
        {3, "fixture"},
        {4, "manuid"},
        {12, "uuid"},
        {13, "class"},
        {14, "standard"},
        {15, "element"},
        {18, "elementcount"},
        {21, "patchgroup"},
        {22, "parameter"},
        {30, "range"},
        {35, "invert_intensity"},
        {39, "hueparams"},
        {42, "duplicate"},
        {43, "name"},
        {44, "yoke"},
        {45, "patchdirection"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QString::fromLatin1(c.word), FixLibKeywords::keywordString(c.number));
        EXPECT_EQ(c.number, FixLibKeywords::findKeyword(QString::fromLatin1(c.word)));
    }
    // Matching is exact and case-sensitive: a capitalised word or a longer word gives -1.
    EXPECT_EQ(-1, FixLibKeywords::findKeyword(QStringLiteral("Version")));
    EXPECT_EQ(-1, FixLibKeywords::findKeyword(QStringLiteral("fixtures")));
    // 46 lies past the keyword table and gives an empty string, not a null one.
    EXPECT_EQ(QString(""), FixLibKeywords::keywordString(46));
}

// An unknown word yields a per-table number rather than -1. Here that is 11 for classes, so "LED"
// in capitals is unknown, 4 for types, 8 for curves and 2 for shapes. Code that looks up a word
// must test for that number.
TEST(FixLibKeywords, WordTablesAnswerTheirNotFoundNumbers)
{
    EXPECT_EQ(4, FixLibKeywords::findModelClass(QStringLiteral("led")));
    EXPECT_EQ(10, FixLibKeywords::findModelClass(QStringLiteral("fountain")));
    EXPECT_EQ(11, FixLibKeywords::findModelClass(QStringLiteral("LED")));
    EXPECT_EQ(3, FixLibKeywords::findParamType(QStringLiteral("htp16bit")));
    EXPECT_EQ(4, FixLibKeywords::findParamType(QStringLiteral("htp32bit")));
    EXPECT_EQ(7, FixLibKeywords::findDimmerCurve(QStringLiteral("squarelaw")));
    EXPECT_EQ(8, FixLibKeywords::findDimmerCurve(QStringLiteral("Linear")));
    EXPECT_EQ(1, FixLibKeywords::findElementShape(QStringLiteral("circular")));
    EXPECT_EQ(2, FixLibKeywords::findElementShape(QStringLiteral("round")));

    EXPECT_EQ(QStringLiteral("shake"), FixLibKeywords::rangeModeString(9));
    EXPECT_EQ(QString(""), FixLibKeywords::rangeModeString(11));
    EXPECT_EQ(QStringLiteral("WRAP"), FixLibKeywords::rangeModifierString(2));
    EXPECT_EQ(QString(""), FixLibKeywords::rangeModifierString(3));
    EXPECT_EQ(QStringLiteral("fixture"), FixLibKeywords::patchpointTypeString(1));
    // Out of range, patchpointTypeString gives a null string, while the other string lookups give
    // an empty one. Code that tests isNull() must tell these apart.
    EXPECT_TRUE(FixLibKeywords::patchpointTypeString(2).isNull());
    EXPECT_EQ(QStringLiteral("snap"), FixLibKeywords::crossfadeString(1));
    EXPECT_EQ(QStringLiteral("ipcbsmla"), FixLibKeywords::kindString(9));
    // kindString(8) is empty but kindString(9) is a word, so a table may have empty slots between
    // filled ones.
    EXPECT_EQ(QString(""), FixLibKeywords::kindString(8));
    EXPECT_EQ(QStringLiteral("Colour"), FixLibKeywords::functionString(11));
    EXPECT_EQ(QStringLiteral("Brightness"), FixLibKeywords::functionString(27));
    EXPECT_EQ(QString(""), FixLibKeywords::functionString(28));
}

TEST(FixLibKeywords, AddKeywordToFileWritesOneUtf8Line)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/f.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An unknown keyword number writes nothing and returns false, so the file holds only the two
    // good lines.
    EXPECT_FALSE(FixLibKeywords::addKeywordToFile(file, 46, QStringLiteral("x")));
    EXPECT_TRUE(FixLibKeywords::addKeywordToFile(file, 13, QStringLiteral("led")));
    EXPECT_TRUE(FixLibKeywords::addKeywordToFile(file, 3, QStringLiteral("Lumière")));
    file.close();
    // The non-ASCII letter comes out as its two UTF-8 bytes, and each line ends in a single "\n".
    EXPECT_EQ(QByteArray("class = led\nfixture = Lumi\xc3\xa8re\n"), TestFiles::readFile(path));
}

// findAndStripKeyword returns the keyword number and leaves only the trimmed value in the line.
// The split is at the first '=', so "name=Foo=Bar" keeps "Foo=Bar".
TEST(FixLibKeywords, KeywordLinesSplitAtTheFirstEquals)
{
    const struct
    {
        const char *line;
        int keyword;
        const char *value;
    } cases[] = {
        {"name=Foo=Bar", 43, "Foo=Bar"},
        {"  class =  led ", 13, "led"},
        {"Version = 2", -1, "2"},
        {"no equals here", -1, "no equals here"},
    };
    for (const auto &c : cases) {
        QString line = QString::fromLatin1(c.line);
        EXPECT_EQ(c.keyword, FixtureLibraryParser::findAndStripKeyword(line)) << c.line;
        EXPECT_EQ(QString::fromLatin1(c.value), line) << c.line;
    }
    QString commented = QStringLiteral("name = Foo // old");
    // stripComment cuts from "//" onwards but does not trim, so the space before the comment
    // stays.
    FixtureLibraryParser::stripComment(commented);
    EXPECT_EQ(QStringLiteral("name = Foo "), commented);
}

} // namespace
