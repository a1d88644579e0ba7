/*
 * Tests loading whole version-1 show files into the global show, through loadShowBytes and
 * LxCore::loadShow. The tests check header acceptance against a magic, the result codes and
 * messages of missing, newer, cut or damaged files, and which header fields each version stores.
 * They also check progress reports, repeated loads, the contents of a freshly created show, and
 * creating and destroying the global show. ShowLoad wraps each load in one caller progress level
 * of 22 steps and records every report through ProgressLog. In these tests code 0 is success, 1 a
 * refused or missing file, 2 a newer version and 3 a read error.
 */
#include "frelm_core/progress.h"
#include "legacy_show/timeline/zith_show.h"
#include "support/v1_loaded_show.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <vector>

using V1Test::fromHex;

namespace {

struct ProgressLog
{
    std::vector<std::pair<uint32_t, uint32_t>> reports;
    // The user pointer must be the ProgressLog that was passed to ProgressHandler; each report is
    // appended as (position, total).
    static void callback(uint32_t position, uint32_t total, void *user)
    {
        static_cast<ProgressLog *>(user)->reports.emplace_back(position, total);
    }
};

// One global show per test, as one conversion has it.
class ShowLoad : public V1Test::GlobalShowTest
{
protected:
    // Inside one outer level, as the conversion's progress has it.
    Zith::LoadResult load(const std::string &bytes, uint32_t magic = 0x8484)
    {
        ProgressHandler progress(&ProgressLog::callback, nullptr, &log);
        // Opens the caller's level of 22 steps. The show's own steps nest inside its first step,
        // as EmptyShowLoadsAndReportsTwentyTwoSteps checks.
        progress.start(22, 0);
        Zith::LoadResult r = loadShowBytes(bytes, magic, &progress);
        // Called even after a failed load, so the last report is always the caller's (22, 22).
        progress.finish();
        return r;
    }
    ProgressLog log;
};

TEST_F(ShowLoad, HeaderAcceptance)
{
    // Everything after the 8-byte header of an empty version-454 show; each row puts its own
    // header in front.
    const std::string body = V1Test::V1ShowWriter::emptyShow(454).data().substr(8);
    struct Row
    {
        const char *what;
        std::string header;
        uint32_t magic;
        uint32_t code;
        const char *message;
    };
    // The generic magic in bytes 2 to 5 is accepted whatever the surrounding marker words are and
    // whatever magic is passed. A brand magic must equal the magic passed, and both marker words
    // must be 33 ff. Any other header gives code 1 with an empty message.
    const Row rows[] = {
        {"generic magic, markers", fromHex("33 ff 7a 74 68 00 33 ff"), 0x8484, 0, ""},
        {"generic magic, no markers", fromHex("00 00 7a 74 68 00 00 00"), 0x9393, 0, ""},
        {"generic magic, other markers", fromHex("01 02 7a 74 68 00 03 04"), 0x7575, 0, ""},
        {"brand magic, both markers", fromHex("33 ff 84 84 00 00 33 ff"), 0x8484, 0, ""},
        {"brand magic of another brand", fromHex("33 ff 93 93 00 00 33 ff"), 0x8484, 1, ""},
        {"brand magic, first marker missing", fromHex("00 00 84 84 00 00 33 ff"), 0x8484, 1, ""},
        {"brand magic, second marker missing", fromHex("33 ff 84 84 00 00 00 00"), 0x8484, 1, ""},
    };
    for (const Row &r : rows) {
        Zith::LoadResult result = load(r.header + body, r.magic);
        EXPECT_EQ(r.code, result.code) << r.what;
        EXPECT_EQ(std::string(r.message), result.message) << r.what;
    }
    // Seven bytes are not even a header: code 1. A complete header with nothing after it is code
    // 3, a read error.
    EXPECT_EQ(1u, load(fromHex("33 ff 7a 74 68 00 33")).code);
    Zith::LoadResult eight = load(fromHex("33 ff 7a 74 68 00 33 ff"));
    EXPECT_EQ(3u, eight.code);
    EXPECT_EQ(std::string("Error reading/writing from file"), eight.message);
}

TEST_F(ShowLoad, MissingFileIsCodeOne)
{
    ProgressHandler progress(nullptr, nullptr, nullptr);
    EXPECT_EQ(
        1u,
        Zith::LxCore::loadShow(folder.path().toStdString() + "/none.kop", 0x8484, progress).code);
}

TEST_F(ShowLoad, NewerVersionIsRefusedWithCreator)
{
    struct Row
    {
        uint8_t build;
        const char *message;
    };
    // The creator version appears in the message. Build 2 prints as "3.1.2", while build 0x85
    // prints as "3.1 BETA 5".
    const Row rows[] = {
        {2, "attempting to load show created in a newer version of software (3.1.2)"},
        {0x85, "attempting to load show created in a newer version of software (3.1 BETA 5)"},
    };
    for (const Row &r : rows) {
        V1Test::ShowHeader h;
        h.creatorMajor = 3;
        h.creatorMinor = 1;
        h.creatorBuild = r.build;
        V1Test::V1ShowWriter w(455);
        w.fileHeader(h);
        w.showHeader(h);
        Zith::LoadResult result = load(w.data());
        EXPECT_EQ(2u, result.code);
        EXPECT_EQ(std::string(r.message), result.message);
        // The file version is recorded on the show even though the load is refused.
        EXPECT_EQ(455u, _gpShow->fileVersion);
    }
}

TEST_F(ShowLoad, EmptyShowLoadsAndReportsTwentyTwoSteps)
{
    V1Test::ShowHeader h;
    h.name = "Foyer";
    Zith::LoadResult result = load(V1Test::V1ShowWriter::emptyShow(454, h).data());
    EXPECT_EQ(0u, result.code);
    EXPECT_EQ(std::string(), result.message);
    EXPECT_EQ(454u, _gpShow->fileVersion);
    EXPECT_EQ(std::string("Foyer"), _gpShow->name);
    EXPECT_EQ(4, _gpShow->creatorMajor);
    EXPECT_EQ(31u, _gpShow->functions.count());
    EXPECT_EQ(0u, _gpShow->groups.count());
    EXPECT_EQ(folder.path().toStdString(), _gpShow->directory);
    EXPECT_FALSE(_gpShow->modified);
    // The show's 22 steps nest inside the caller's first step.
    ASSERT_FALSE(log.reports.empty());
    // The show reports its positions scaled into the caller's first step: the second report is (1,
    // 484), where 484 is 22 times 22.
    EXPECT_EQ((std::pair<uint32_t, uint32_t>(0, 22)), log.reports.front());
    EXPECT_EQ((std::pair<uint32_t, uint32_t>(22, 22)), log.reports.back());
    EXPECT_EQ((std::pair<uint32_t, uint32_t>(1, 484)), log.reports[1]);
}

TEST_F(ShowLoad, EmptyShowOfEveryLayoutLoads)
{
    // The writer can build an empty show for each listed version, and each must load with code 0.
    const uint16_t versions[] = {
        1,   4,   9,   10,  15,  17,  20,  21,  24,  34,  35,  45,  46,  47,  48,  53,  59,
        62,  64,  69,  70,  77,  78,  79,  84,  85,  93,  94,  95,  97,  98,  99,  103, 105,
        107, 108, 109, 116, 123, 124, 128, 150, 153, 154, 157, 158, 163, 164, 167, 168, 199,
        200, 203, 205, 206, 207, 208, 210, 211, 212, 218, 219, 220, 221, 222, 227, 229, 230,
        243, 244, 280, 281, 282, 286, 299, 300, 303, 304, 305, 306, 307, 308, 309, 316, 317,
        318, 350, 351, 352, 353, 356, 357, 360, 361, 362, 376, 377, 383, 384, 388, 389, 391,
        392, 393, 394, 401, 402, 403, 406, 407, 416, 417, 453, 454};
    for (uint16_t v : versions) {
        V1Test::V1ShowWriter w = V1Test::V1ShowWriter::emptyShow(v);
        Zith::LoadResult result = load(w.data());
        EXPECT_EQ(0u, result.code) << "version " << v << ": " << result.message;
        // Files below version 35 leave trailingValue2 at 2; from version 35 it loads as 0.
        EXPECT_EQ(v >= 35 ? 0u : 2u, _gpShow->trailingValue2) << v;
    }
}

TEST_F(ShowLoad, ShowHeaderVersionGates)
{
    struct Row
    {
        uint16_t version;
        bool creator;
        bool name;
    };
    // Creator fields are read from version 107 and the name from 124. Before that, creatorMajor
    // and creatorBuild stay 255 and the name stays empty.
    const Row rows[] = {
        {106, false, false}, {107, true, false}, {123, true, false}, {124, true, true},
        {299, true, true},   {300, true, true},  {305, true, true},  {306, true, true},
    };
    for (const Row &r : rows) {
        V1Test::ShowHeader h;
        h.creatorMajor = 1;
        h.creatorMinor = 2;
        h.creatorBuild = 3;
        h.name = "Atrium";
        ASSERT_EQ(0u, load(V1Test::V1ShowWriter::emptyShow(r.version, h).data()).code) << r.version;
        EXPECT_EQ(r.creator ? 1 : 255, _gpShow->creatorMajor) << r.version;
        EXPECT_EQ(r.creator ? 3 : 255, _gpShow->creatorBuild) << r.version;
        EXPECT_EQ(std::string(r.name ? "Atrium" : ""), _gpShow->name) << r.version;
    }
}

TEST_F(ShowLoad, CutAtEveryBlockBoundaryIsReadError)
{
    V1Test::V1ShowWriter w = V1Test::V1ShowWriter::emptyShow(454);
    const std::string bytes = w.data();
    // A cut exactly between two blocks still leaves the reader short of the blocks that should
    // follow, so each must be a read error.
    for (const V1Test::Boundary &b : w.boundaries()) {
        if (b.offset >= bytes.size())
            continue; // the whole file
        Zith::LoadResult result = load(bytes.substr(0, b.offset));
        EXPECT_EQ(3u, result.code) << "cut after " << b.block;
        EXPECT_EQ(std::string("Error reading/writing from file"), result.message)
            << "cut after " << b.block;
    }
    // One byte short anywhere in the middle of a block, too.
    for (const V1Test::Boundary &b : w.boundaries()) {
        // Offsets up to 10 are skipped. Cutting one byte off them would leave less than the 8-byte
        // header plus the 2-byte version, which is refused with code 1 as shown above, not code 3.
        if (b.offset < 11 || b.offset > bytes.size())
            continue;
        EXPECT_EQ(3u, load(bytes.substr(0, b.offset - 1)).code) << "cut inside " << b.block;
    }
}

TEST_F(ShowLoad, WrongEndMarkerOfSharedDataNamesMarker)
{
    V1Test::V1ShowWriter w = V1Test::V1ShowWriter::emptyShow(454);
    std::string bytes = w.data();
    size_t end = 0;
    for (const V1Test::Boundary &b : w.boundaries())
        if (b.block == "shared show data")
            end = b.offset;
    ASSERT_GT(end, 2u);
    bytes[end - 2] = 0x33; // 0x0133 instead of 0x0115
    Zith::LoadResult result = load(bytes);
    EXPECT_EQ(3u, result.code);
    // The message names the marker that was expected, 277, not the one written.
    EXPECT_EQ(std::string("Magic number doesn't match 277"), result.message);
}

TEST_F(ShowLoad, RecordsWithoutReaderFailCleanly)
{
    // A palette block that claims one record and ends after its id: the load stops there as a
    // read error.
    V1Test::V1ShowWriter w(454);
    w.fileHeader();
    w.showHeader();
    w.showBaseBlock();
    w.functionBlock();
    w.outputNodeComponent();
    w.expansionModuleComponent();
    w.fixtureElementComponent();
    w.sharedShowData();
    w.bytes().u16(1).marker(286).u16(0);
    Zith::LoadResult result = load(w.data());
    EXPECT_EQ(3u, result.code);
    EXPECT_EQ(std::string("Error reading/writing from file"), result.message);
    // The record that failed is not kept.
    EXPECT_EQ(0u, _gpShow->palettes.count());
    // The failed load closed its own progress levels: the caller's level finished last.
    EXPECT_EQ((std::pair<uint32_t, uint32_t>(22, 22)), log.reports.back());
}

TEST_F(ShowLoad, OldWebTextDropsDataBytes)
{
    struct Row
    {
        uint16_t version;
        const char *webText;
        size_t dataBytes;
    };
    // At version 286 a non-empty web text makes the three data bytes disappear. With an empty web
    // text, or from version 287, all three are kept.
    const Row rows[] = {{286, "web", 0}, {286, "", 3}, {287, "web", 3}};
    for (const Row &r : rows) {
        V1Test::SharedShowDataValues shared;
        shared.webAccessText = r.webText;
        shared.dataBytes = "abc";
        ASSERT_EQ(
            0u,
            load(V1Test::V1ShowWriter::emptyShow(r.version, V1Test::ShowHeader(), shared).data())
                .code);
        EXPECT_EQ(r.dataBytes, _gpShow->sharedShowData.dataBytes.size())
            << r.version << " " << r.webText;
    }
}

TEST_F(ShowLoad, NonEmptyEntriesWithoutReaderFailCleanly)
{
    // The empty show of version 454 with one count made non-zero: block name, offset of the
    // count from the block's start, and the family the message names (none where the family
    // has a reader: its record is then cut short by what follows, as a plain read error unless
    // the row names the error).
    struct Row
    {
        const char *block;
        size_t countOffset;
        const char *family;
        const char *readerError = nullptr;
    };
    const Row rows[] = {
        {"output nodes", 0, nullptr, "Magic number doesn't match 306"},
        {"output nodes", 2, nullptr, "Error reading/writing from file"},
        {"output nodes", 4, nullptr, "Error reading/writing from file"},
        {"expansion modules", 0, nullptr, "Error reading/writing from file"},
        {"DALI", 2, nullptr, "Magic number doesn't match 298"},
        // The misread bytes run on into later blocks: only the failure itself is certain.
        {"custom web interface", 0, nullptr, ""},
        {"remote devices", 4, nullptr, ""},
        {"dynamic text", 6, nullptr},
        {"audio/video controllers", 6, nullptr, "Magic number doesn't match 318"},
        {"timelines", 0, nullptr},
    };
    V1Test::V1ShowWriter w = V1Test::V1ShowWriter::emptyShow(454);
    const std::vector<V1Test::Boundary> &bounds = w.boundaries();
    for (const Row &r : rows) {
        size_t start = 0;
        // Starting at 1 lets a block's first byte be the previous boundary's offset. A block that
        // is not found leaves start at 0, which the assert then rejects.
        for (size_t i = 1; i < bounds.size(); ++i)
            if (bounds[i].block == r.block)
                start = bounds[i - 1].offset;
        ASSERT_NE(0u, start) << r.block;
        std::string bytes = w.data();
        // The byte at start plus countOffset holds a zero count in the empty show, so writing 1
        // makes the block claim one record.
        bytes[start + r.countOffset] = 1;
        Zith::LoadResult result = load(bytes);
        EXPECT_EQ(3u, result.code) << r.block;
        // The expected message comes from the family if one is given, otherwise from readerError,
        // and otherwise it is the plain read error.
        std::string expected = r.family ? "Error reading/writing from file: "
                                              + std::string(r.family) + " records cannot be read"
                               : r.readerError ? std::string(r.readerError)
                                               : std::string("Error reading/writing from file");
        // An empty readerError marks a row where only code 3 is certain.
        if (!expected.empty()) {
            EXPECT_EQ(expected, result.message) << r.block;
        }
    }
}

TEST_F(ShowLoad, SecondLoadGivesSameShow)
{
    V1Test::V1ShowWriter w(100);
    w.fileHeader();
    w.showHeader();
    w.showBaseBlock();
    // Three functions of version 100, each given as id, name and kind mask. After loading, ids 24
    // and 40 become 33 and 49, both shifted by 9, and "Not Pan" is renamed "Pan".
    w.functionBlock({{24, "Zoom", 64}, {40, "Focus", 64}, {3, "Not Pan", 2}});
    V1Test::V1ShowWriter rest = V1Test::V1ShowWriter::emptyShow(100);
    // Everything after the function block of an empty show.
    size_t functionsEnd = 0;
    for (const V1Test::Boundary &b : rest.boundaries())
        if (b.block == "functions")
            functionsEnd = b.offset;
    // Splices the three-function block in place of the empty show's own function block; the rest
    // of the empty show follows unchanged.
    const std::string bytes = w.data() + rest.data().substr(functionsEnd);

    // Besides the functions, the snapshot records the global firstFuncIdToRelocate and the layout
    // flag. Any state that one load leaves behind therefore shows up as a difference.
    auto snapshot = []() {
        std::vector<std::string> out;
        for (auto it = _gpShow->functions.begin(); it != _gpShow->functions.end(); ++it)
            out.push_back(std::to_string(it->getId()) + ":" + it->name + ":"
                          + std::to_string(it->kindMask));
        out.push_back("relocate:" + std::to_string(Zith::firstFuncIdToRelocate));
        out.push_back("layout:" + std::to_string(_gpShow->sharedShowData.layoutFlag));
        return out;
    };
    ASSERT_EQ(0u, load(bytes).code);
    const std::vector<std::string> first = snapshot();
    EXPECT_EQ(23u, Zith::firstFuncIdToRelocate);
    EXPECT_EQ(std::string("Zoom"), _gpShow->functions[33].name);
    EXPECT_EQ(std::string("Focus"), _gpShow->functions[49].name);
    EXPECT_EQ(std::string("Pan"), _gpShow->functions[3].name);

    // A load in between that leaves the renumbering start moved must not leak into the next.
    Zith::firstFuncIdToRelocate = 5;
    ASSERT_EQ(0u, load(bytes).code);
    EXPECT_EQ(first, snapshot());

    // A show recreated from scratch must load the same bytes to the same result.
    recreateShow();
    ASSERT_EQ(0u, load(bytes).code);
    EXPECT_EQ(first, snapshot());
}

TEST_F(ShowLoad, FreshShowHoldsStaticFunctionsAndSystemGroups)
{
    // A freshly created global show already holds 31 functions and 3 groups, a null identity and
    // both shared-data flags set.
    EXPECT_EQ(31u, _gpShow->functions.count());
    EXPECT_EQ(3u, _gpShow->groups.count());
    EXPECT_TRUE(_gpShow->showIdentity.isNull());
    EXPECT_TRUE(_gpShow->sharedShowData.layoutFlag);
    EXPECT_TRUE(_gpShow->sharedShowData.secondFlag);
    // By kind mask: the two of mask 1 first, the seven calculated functions last.
    std::vector<int32_t> masks;
    for (auto it = _gpShow->functions.begin(); it != _gpShow->functions.end(); ++it)
        masks.push_back(it->kindMask);
    ASSERT_EQ(31u, masks.size());
    EXPECT_EQ(1, masks[0]);
    EXPECT_EQ(1, masks[1]);
    EXPECT_EQ(2, masks[2]);
    // Positions 24 to 30 are the seven functions with kind mask 128.
    for (size_t i = 24; i < 31; ++i)
        EXPECT_EQ(128, masks[i]) << i;
}

TEST(ShowLifecycle, DestroyWithoutShowDoesNothing)
{
    // With no show, destroyShow does nothing. destroyShow(false) leaves the show in place, and
    // destroyShow(true) deletes it and nulls _gpShow.
    Zith::LxCore::destroyShow(true);
    EXPECT_EQ(nullptr, _gpShow);
    Zith::LxCore::createShow(HardwareType(9));
    Zith::LxCore::destroyShow(false);
    EXPECT_NE(nullptr, _gpShow);
    Zith::LxCore::destroyShow(true);
    EXPECT_EQ(nullptr, _gpShow);
}

TEST(ShowLifecycleDeath, SecondCreateIsFatal)
{
    // Creating a second show while one exists stops the process with the trap message on _gpShow.
    EXPECT_DEATH(
        {
            Zith::LxCore::createShow(HardwareType(9));
            Zith::LxCore::createShow(HardwareType(9));
        },
        "Trap: '_gpShow' is TRUE");
}

} // namespace
