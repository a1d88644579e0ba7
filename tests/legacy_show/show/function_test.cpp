/*
 * Tests how function records load per file version: ids are moved up, some names are rewritten,
 * and the shared global Zith::firstFuncIdToRelocate may be lowered. Each load resets that global
 * first, so the value read back after the load shows what that one record did to it. The other two
 * tests cover the static functions of a FunctionShowComponent. addMissingStaticFuncs adds or
 * renames entries according to the version. createStaticFuncs fills fixed slots and does nothing
 * more when called again.
 */
#include "legacy_show/show/function.h"
#include "legacy_show/show/show_streamer.h"
#include "support/v1_show_writer.h"
#include "support/v1_streamer_over_bytes.h"

#include <gtest/gtest.h>

namespace {

// Reads one function record of the given version with the renumbering of that version.
struct Loaded
{
    // Id after any renumbering for the file's version.
    uint16_t id;
    // Name after any renaming for the file's version.
    std::string name;
    // Value of Zith::firstFuncIdToRelocate after the load; 23 where the record lowered it in the
    // table below.
    uint32_t relocateAfter;
};

// Writes one record with the writer for that version and loads it through a stream of the same
// version, so the reader must follow that version's layout.
Loaded loadFunction(V1Test::StreamerOverBytes &files, uint16_t version,
                    const V1Test::FunctionValues &f)
{
    V1Test::V1ShowWriter w(version);
    w.functionRecord(f);
    auto s = files.open(version, w.data());
    // Reset before every load because a load can lower this global (to 23 in some rows), which
    // would otherwise carry over into the next row.
    Zith::firstFuncIdToRelocate = Zith::firstFuncIdToRelocateStart;
    Zith::Function function;
    function.load(*s, nullptr);
    // Zero bytes left proves the reader took exactly the record's bytes for that version, no more
    // and no fewer.
    EXPECT_EQ(0u, s->bytesLeft());
    return {function.getId(), function.name, Zith::firstFuncIdToRelocate};
}

// Worked rows: at version 50, id 22 becomes 32 and id 25 becomes 35 with "Gobo 2 Rotate" renamed;
// at 100, id 24 becomes 33 and lowers the global to 23, while id 32 becomes 41 and leaves it at
// 128; at 302, id 26 stays 26. The last row checks that 65530 is capped at 65535 instead of
// wrapping.
TEST(Function, RelocationByVersion)
{
    V1Test::StreamerOverBytes files;
    struct Row
    {
        uint16_t version;
        uint16_t fileId;
        const char *name;
        uint16_t id;
        const char *newName;
        uint32_t relocate;
    };
    const Row rows[] = {
        {50, 21, "Amber", 21, "Amber", 128},
        {50, 22, "White", 32, "White", 128},
        {50, 25, "Gobo 2 Rotate", 35, "Gobo <> 2", 128},
        {66, 30, "Gobo Rotate Mode 2", 40, "Gobo <> Mode 2", 128},
        {66, 3, "Gobo 2 Mode", 3, "Gobo Mode 2", 128},
        {67, 22, "Gobo 2 Mode", 22, "Gobo 2 Mode", 128},
        {67, 23, "x", 32, "x", 128},
        {98, 40, "x", 49, "x", 128},
        {100, 24, "x", 33, "x", 23},
        {100, 31, "x", 40, "x", 23},
        {100, 32, "x", 41, "x", 128},
        {126, 22, "x", 22, "x", 128},
        {127, 23, "x", 32, "x", 23},
        {200, 25, "x", 34, "x", 23},
        {200, 28, "x", 28, "x", 128},
        {200, 31, "x", 35, "x", 128},
        {301, 26, "x", 35, "x", 23},
        {302, 26, "x", 26, "x", 128},
        {454, 100, "x", 100, "x", 128},
        {16, 22, "x", 32, "x", 128}, // old markers
        // Moved beyond 16 bits: kept out of every slot rather than wrapped onto a low id.
        {50, 65530, "x", 65535, "x", 128},
    };
    for (const Row &r : rows) {
        // Each row loads on its own, with the global reset inside loadFunction.
        Loaded l = loadFunction(files, r.version, {r.fileId, r.name, 8});
        EXPECT_EQ(r.id, l.id) << r.version << " id " << r.fileId;
        EXPECT_EQ(std::string(r.newName), l.name) << r.version << " id " << r.fileId;
        EXPECT_EQ(r.relocate, l.relocateAfter) << r.version << " id " << r.fileId;
    }
    // Leaves the global at its start value so later tests do not inherit the last row's value.
    Zith::firstFuncIdToRelocate = Zith::firstFuncIdToRelocateStart;
}

// Rows fix where each change switches off. Calculated functions 23 and 29 are added at 302 but not
// at 310. Function 1 is renamed at 310 but not at 313. Function 22 becomes "Old White" and 30 is
// added at 402 but not at 403.
TEST(Function, MissingStaticFunctionsByVersion)
{
    struct Row
    {
        unsigned version;
        bool calculatedAdded;
        bool colourTempRenamed;
        bool oldWhite;
    };
    const Row rows[] = {
        {302, true, true, true},   {310, false, true, true},   {313, false, false, true},
        {402, false, false, true}, {403, false, false, false},
    };
    for (const Row &r : rows) {
        Zith::FunctionShowComponent c;
        // As a show of the older numbering would hold them after its function block.
        c.functions.insert(new Zith::Function(0, "Intensity", 1), 0);
        c.functions.insert(new Zith::Function(1, "Colour Correct", 2), 1);
        c.functions.insert(new Zith::Function(22, "White", 4), 22);
        c.addMissingStaticFuncs(r.version);
        EXPECT_EQ(r.calculatedAdded, c.functions.exists(23)) << r.version;
        EXPECT_EQ(r.calculatedAdded, c.functions.exists(29)) << r.version;
        EXPECT_EQ(std::string(r.colourTempRenamed ? "Colour Temp Correct" : "Colour Correct"),
                  c.functions[1].name)
            << r.version;
        // A rename also changes the kind mask of function 1 from 2 to 4.
        EXPECT_EQ(r.colourTempRenamed ? 4 : 2, c.functions[1].kindMask) << r.version;
        EXPECT_EQ(std::string(r.oldWhite ? "Old White" : "White"), c.functions[22].name)
            << r.version;
        // Function 22 keeps kind mask 4 whether or not it is renamed.
        EXPECT_EQ(4, c.functions[22].kindMask) << r.version;
        EXPECT_EQ(r.oldWhite, c.functions.exists(30)) << r.version;
    }
}

TEST(Function, StaticFunctionsKeepTheirPlace)
{
    Zith::FunctionShowComponent c;
    // Fills the fixed slots of the static functions; 31 entries in all.
    c.createStaticFuncs();
    EXPECT_EQ(31u, c.functions.count());
    EXPECT_EQ(std::string("Colour"), c.functions[9].name);
    EXPECT_EQ(std::string("Colour Mode"), c.functions[8].name);
    auto *file = new Zith::Function(5, "Other", 4);
    // A slot that is already taken refuses the insert with -1, and the test deletes the refused
    // object itself, so a failed insert leaves ownership with the caller.
    EXPECT_EQ(-1, c.functions.insert(file, 5));
    delete file;
    c.createStaticFuncs(); // again: nothing doubles
    EXPECT_EQ(31u, c.functions.count());
    // Slot 5 still holds the static "Cyan", not the refused "Other".
    EXPECT_EQ(std::string("Cyan"), c.functions[5].name);
}

} // namespace
