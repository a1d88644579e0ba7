// Seeds of the fixture definition target: the shipped library's files as they are, and
// definitions that use what the shipped ones do not (elements and their counts, patch
// groups of the file's own, patch maps, hue tables, duplicates, point geometry, aliases,
// RDM keys, custom fixtures).

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <set>
#include <utility>
#include <vector>

#include "fixture_library/fix_lib_keywords.h"
#include "fixture_library/fixture_library.h"
#include "frelm_core/concatenating_message_handler.h"
#include "seed_writer/seed_output.h"

#ifndef QM_SYSTEM_LIBRARY_DIR
#error "QM_SYSTEM_LIBRARY_DIR must name the shipped fixture library"
#endif

namespace FuzzSeeds {

namespace {

using namespace SeedOutput;

// The fixture-wide lines of the definitions below.
const QByteArray head = "fixture = Seed\n"
                        "manuid = 57\n"
                        "modelid = 40\n"
                        "class = led\n";

// The values of the hue tables, entry by entry (one value per table), 64 values a line and
// every line but the last continued.
QByteArray hueTable(int tables)
{
    // Builds a single huetable line holding 2048 values for each table, interleaved entry by
    // entry, so that value i belongs to table i % tables. With tables = 2 there are 4096 values,
    // laid out as 64 lines of 64 values.
    QByteArray text = "huetable = ";
    const int values = 2048 * tables;
    for (int i = 0; i < values; ++i) {
        // Each table climbs by one every 8 entries and is offset from the previous table by 85,
        // wrapping at 256. With tables = 2: i = 0 gives 0, i = 1 gives 85, and i = 17 gives 17/2/8
        // = 1 plus 1*85, so 86.
        text += QByteArray::number((i / tables / 8 + (i % tables) * 85) % 256);
        // The last value ends the keyword line with a newline. Every 64th value (i % 64 == 63,
        // e.g. i = 63) ends its line with a backslash continuation. All other values are followed
        // by a comma.
        if (i == values - 1)
            text += "\n";
        else
            text += i % 64 == 63 ? "\\\n" : ",";
    }
    return text;
}

// Pairs of a seed file name and definition text. Each one is parsed by writeFixtureSeeds before it
// is written, so a definition the parser refuses raises a complaint. The patchmap, geometry and
// huetable values use backslash continuations on purpose.
std::vector<std::pair<QString, QByteArray>> writtenDefinitions()
{
    // The hue-table definition builds its table with the same count (2) as its hueparams line. The
    // rdm_yoke entry alone opens with version and count lines ahead of its fixture line.
    return {
        {QStringLiteral("cells_patchmap.txt"), head
                                                   + "dimensions = 8x8\n"
                                                     "patchgroup = intensity\n"
                                                     "element = Cell\n"
                                                     "parameter = Red\n"
                                                     "type = ltp8bit\n"
                                                     "range = 0, 255, Red, %\n"
                                                     "parameter = Green\n"
                                                     "type = ltp8bit\n"
                                                     "range = 255, 0, Green, WRAP\n"
                                                     "elementcount = 4\n"
                                                     "patchgroup = Tail\n"
                                                     "element = Tail\n"
                                                     "hidden = yes\n"
                                                     "parameter = Intensity\n"
                                                     "type = htp16bit\n"
                                                     "range = 0, 65535, %\n"
                                                     "duplicate = Intensity\n"
                                                     "constant = 17\n"
                                                     "patchmap = 1,2\\\n"
                                                     "3,4,5\n"
                                                     "geometry = (0,0), (2.5, 0)\\\n"
                                                     "(5,0), (7.5,0)\n"},
        {QStringLiteral("hue_tables.txt"), head
                                               + "patchgroup = fixture\n"
                                                 "element = Hue\n"
                                                 "hueparams = 2\n"
                                               + hueTable(2)
                                               + "huewhite = 7, 9\n"
                                                 "white_mode = subtractive\n"
                                                 "invert_intensity = yes\n"},
        {QStringLiteral("alias.txt"), "fixture = Renamed Spot\n"
                                      "aliasid = 58/322\n"
                                      "name = Spot Alias\n"
                                      "uuid = {0b7c6e0a-3f43-4d7a-9a1e-5b5c2f8d6e11}\n"
                                      "geometry = 1x1\n"},
        {QStringLiteral("custom_without_uuid.txt"), "fixture = My Par\n"
                                                    "manuid = 100\n"
                                                    "class = conventional\n"
                                                    "shape = circular\n"
                                                    "personality = 3\n"
                                                    "patchgroup = intensity\n"
                                                    "parameter = Intensity\n"
                                                    "type = htp8bit\n"
                                                    "range = 0, 255, %\n"},
        {QStringLiteral("rdm_yoke.txt"), "version = 3\n"
                                         "count = 1\n"
                                         "fixture = Yoke\n"
                                         "manuid = 58\n"
                                         "modelid = 41\n"
                                         "modeid = 3\n"
                                         "yoke = yes\n"
                                         "rdmmodelid = 0201\n"
                                         "rdmmodeid = 1\n"
                                         "estaid = 7FF2\n"
                                         "rdmmodelid = 0202\n"
                                         "rdmkey = 7FF3,0203,4\n"
                                         "generator = 2.1\n"
                                         "dimensions = 16x32\n"
                                         "dimmercurve = linear\n"
                                         "output = dmx\n"
                                         "movement = yes\n"
                                         "patchgroup = fixture\n"
                                         "parameter = Pan\n"
                                         "type = ltp16bit\n"
                                         "deflection = 540\n"
                                         "offset = 10\n"
                                         "range = 0, 65535\n"
                                         "parameter = Tilt\n"
                                         "type = ltp8bit\n"
                                         "crossfade = linear\n"
                                         "deflection = 270\n"
                                         "range = 0, 255\n"},
    };
}

// Writes the libFuzzer dictionary of the fixture_text target. Every entry goes through
// dictionaryValue, so each one is a quoted, escaped line of its own.
void writeFixtureDictionary()
{
    QByteArray text =
        "# Fixture definition files: every keyword as a line start, the words of the value\n"
        "# tables, and the marks of comments, continuations, lists and geometry. Written by\n"
        "# fuzz_seed_writer from the keyword tables.\n";
    // Keyword numbers start at 1 and run below KeywordCount. Each keyword is given a leading
    // newline and a trailing " = ", so the fuzzer can splice in a whole line start. Numbers whose
    // string is empty add nothing.
    for (int keyword = 1; keyword < FixLibKeywords::KeywordCount; ++keyword) {
        const QByteArray word = FixLibKeywords::keywordString(keyword).toUtf8();
        if (!word.isEmpty())
            text += dictionaryValue("\n" + word + " = ");
    }
    using Lookup = QString (*)(int);
    // Every table is asked for the same range of numbers through one signature, QString(int), so a
    // single loop below can cover all of them.
    const Lookup tables[] = {
        &FixLibKeywords::rangeModeString,      &FixLibKeywords::rangeModifierString,
        &FixLibKeywords::patchpointTypeString, &FixLibKeywords::crossfadeString,
        &FixLibKeywords::modelClassString,     &FixLibKeywords::paramTypeString,
        &FixLibKeywords::dimmerCurveString,    &FixLibKeywords::elementShapeString,
        &FixLibKeywords::functionString,       &FixLibKeywords::kindString,
    };
    // The tables give an empty word where they have none; no table numbers beyond 255.
    std::set<QByteArray> words;
    // The set removes duplicates only among the table words. A word that two tables share is
    // written once, whichever table gives it first.
    for (Lookup lookup : tables) {
        // 256 covers every number the tables use, as the note above says. Empty results mark the
        // numbers a table has no word for.
        for (int i = 0; i < 256; ++i) {
            const QByteArray word = lookup(i).toUtf8();
            if (!word.isEmpty() && words.insert(word).second)
                text += dictionaryValue(word);
        }
    }
    // Literal values the tables lack. They are the marks of comments, continuations and lists; a
    // dimensions value and a geometry point; the largest 16-bit value and one past it; and the
    // alias id and uuid that alias.txt also uses.
    for (const char *word : {"balanced", "subtractive", "additive", "//", "\\\n", ", ", "8x8",
                             "(1.5,-2)", "65535", "65536", "58/322",
                             "{0b7c6e0a-3f43-4d7a-9a1e-"
                             "5b5c2f8d6e11}"})
        text += dictionaryValue(word);
    // The dictionary lands in <fuzz folder>/dictionaries/fixture_text.dict.
    writeDictionary("fixture_text", text);
}

} // namespace

// Seeds come from two sources: every shipped definition file copied byte for byte, and the written
// definitions after each one has passed the parser. The dictionary is written last.
void writeFixtureSeeds()
{
    // corpusFolder empties and recreates corpus/fixture_text, so seeds from an earlier run do not
    // linger.
    const QString folder = corpusFolder("fixture_text");
    // Every file of the shipped library, the two lists among them.
    const QString shipped = QStringLiteral(QM_SYSTEM_LIBRARY_DIR) + QStringLiteral("/fixtures");
    // Walks all subfolders below fixtures and picks up only .txt files.
    QDirIterator files(shipped, {QStringLiteral("*.txt")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        // An unreadable file is reported, which raises the problem count and makes main exit with
        // 1. The walk still goes on.
        if (!file.open(QIODevice::ReadOnly)) {
            complain(QStringLiteral("cannot read ") + path);
            continue;
        }
        // The path relative to the fixtures folder is flattened, so the corpus folder stays flat:
        // a file at a/b.txt becomes shipped_a_b.txt.
        QString name = QDir(shipped).relativeFilePath(path);
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        writeSeed(folder, QStringLiteral("shipped_") + name, file.readAll());
        ++count;
    }
    // Finding no files at all points to a wrong library path, so it is reported rather than passed
    // over.
    if (count == 0)
        complain(QStringLiteral("no shipped fixture files in ") + shipped);
    // Each written definition is read as the target reads it, so that one the parser refuses
    // is noticed.
    QTemporaryDir user;
    // The user library is an empty temporary folder, so only shipped content is loaded. The
    // manufacturer lookup is built after load, so it reflects what was loaded.
    FixtureLibrary library(QStringLiteral(QM_SYSTEM_LIBRARY_DIR), user.path(), QString());
    library.load(nullptr);
    const FixtureLibrary::ManufacturerMap manufacturers = library.buildManufacturerByIdLookup();
    for (const auto &definition : writtenDefinitions()) {
        // A mutable copy is made because QBuffer works on a pointer to the byte array.
        QByteArray bytes = definition.second;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Collects the parser's messages so that a complaint can quote them.
        ConcatenatingMessageHandler messages;
        // The first member of the returned pair tells whether the model loaded.
        if (!library
                 .loadFixtureModel(&buffer, manufacturers, FixtureLibraryTypes::User, nullptr,
                                   false, &messages)
                 .first)
            complain(QStringLiteral("seed %1 does not load: %2")
                         .arg(definition.first, messages.join(QLatin1Char(' '))));
        // A definition that failed to load is still written. The failure only shows up in the
        // problem count.
        writeSeed(folder, definition.first, definition.second);
    }
    // Runs after the seeds. It uses only the keyword tables.
    writeFixtureDictionary();
}

} // namespace FuzzSeeds
