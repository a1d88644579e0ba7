/*
 * Holds the built-in function table and loads stored functions, moving old function ids to current
 * numbers and renaming old names. Loading a function can set the global firstFuncIdToRelocate,
 * which parameter loads later read to shift their own function ids the same way. The show
 * component builds functions from table entries by index, and after an old file is read, adds or
 * updates the entries that the file's version lacks.
 */
#include "legacy_show/show/function.h"

namespace Zith {

// Each entry holds id, name and kind mask. Entry indexes equal the ids except entries 8 to 11,
// which hold ids 9, 8, 11 and 10.
const std::vector<StaticFunc> staticFuncTable = {
    {0, "Intensity", 1},
    {1, "Colour Temp Correct", 4},
    {2, "Strobe", 1},
    {3, "Pan", 2},
    {4, "Tilt", 2},
    {5, "Cyan", 4},
    {6, "Magenta", 4},
    {7, "Yellow", 4},
    {9, "Colour", 4},
    {8, "Colour Mode", 4},
    {11, "Colour 2", 4},
    {10, "Colour Mode 2", 4},
    {12, "Gobo Mode", 8},
    {13, "Gobo", 8},
    {14, "Gobo <> Mode", 8},
    {15, "Gobo <>", 8},
    {16, "Gobo Mode 2", 8},
    {17, "Gobo 2", 8},
    {18, "Gobo <> Mode 2", 8},
    {19, "Gobo <> 2", 8},
    {20, "Iris", 16},
    {21, "Amber", 4},
    {22, "Old White", 4},
    {23, "Calculated 1", 128},
    {24, "Calculated 2", 128},
    {25, "Calculated 3", 128},
    {26, "Calculated 4", 128},
    {27, "Calculated 5", 128},
    {28, "Calculated 6", 128},
    {29, "Calculated 7", 128},
    {30, "White", 4},
};

uint32_t firstFuncIdToRelocate = firstFuncIdToRelocateStart;

namespace {

// Names of files up to version 66 put the "2" of a second wheel and "Rotate" elsewhere.
void rewriteOldName(std::string &name)
{
    // For example, "Gobo 2 Rotate" becomes "Gobo Rotate 2", and the step below turns it into "Gobo
    // <> 2".
    size_t two = name.find(" 2");
    if (two != std::string::npos) {
        name.erase(two, 2);
        name += " 2";
    }
    size_t rotate = name.find("Rotate");
    if (rotate != std::string::npos)
        name.replace(rotate, 6, "<>");
}

} // namespace

void Function::load(ShowStreamer &s, ProgressHandler *)
{
    const uint16_t v = s.getVersion();
    s.checkReadMagic(v < 17 ? FUNCTION_START_OLD : FUNCTION_START);
    uint32_t fileId = s.readU16();
    s.readstring(name);
    kindMask = s.readI32();
    s.checkReadMagic(v < 17 ? FUNCTION_END_OLD : FUNCTION_END);

    // The numbering of functions changed several times; bring old ids to today's.
    uint32_t newId = fileId;
    if (v <= 66) {
        if (fileId >= 22)
            newId = fileId + 10;
        rewriteOldName(name);
    } else if (v <= 98) {
        if (fileId >= 23)
            newId = fileId + 9;
    } else if (v <= 126) {
        // A version 110 file with id 25 gets id 34 and sets the first relocated id to 23 for
        // parameter loads.
        if (fileId >= 23) {
            newId = fileId + 9;
            if (fileId <= 31)
                firstFuncIdToRelocate = 23;
        }
    } else if (v <= 301) {
        if (fileId >= 23 && fileId <= 26) {
            newId = fileId + 9;
            firstFuncIdToRelocate = 23;
        } else if (fileId >= 31) {
            // At versions 127 to 301, id 35 becomes 39, while ids 27 to 30 keep their numbers.
            newId = fileId + 4;
        }
    }
    // An id that no longer fits 16 bits cannot be stored under any slot.
    id = newId > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(newId);
}

void FunctionShowComponent::insertFromTable(size_t entry)
{
    // Takes a table index, not a function id; at throws std::out_of_range past the last entry.
    const StaticFunc &f = staticFuncTable.at(entry);
    auto *function =
        new Function(static_cast<uint16_t>(f.id), f.name, static_cast<KindMask>(f.kindMask));
    // A negative result means the function was not inserted, for example when the slot is taken,
    // and the new object is freed; otherwise the container keeps it.
    if (functions.insert(function, f.id) < 0)
        delete function;
}

void FunctionShowComponent::createStaticFuncs()
{
    for (size_t entry = 0; entry < staticFuncTable.size(); ++entry)
        insertFromTable(entry);
}

void FunctionShowComponent::addMissingStaticFuncs(unsigned v)
{
    if (v <= 302) {
        // Table entries 23 to 29 hold the calculated functions, ids 23 to 29.
        for (size_t entry = 23; entry <= 29; ++entry)
            insertFromTable(entry);
    }
    if (v <= 312) {
        // Function 1 was renamed and became a colour function at version 313.
        Function &f = functions[1];
        f.name = staticFuncTable[1].name;
        f.kindMask = static_cast<KindMask>(staticFuncTable[1].kindMask);
    }
    if (v <= 402) {
        // Function 22 is added only when the container has no slot for it or the slot is empty;
        // the name below is set in either case.
        if (functions.slotCount() < 23 || !functions.exists(22))
            insertFromTable(22);
        functions[22].name = "Old White";
        // Inserting 30 when it already exists fails, and insertFromTable frees the unused copy.
        insertFromTable(30);
    }
}

} // namespace Zith
