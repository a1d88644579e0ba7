#pragma once

// Version-1 functions: the kinds of control a fixture parameter or look element drives.

#include "legacy_show/show/show_vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zith {

using KindMask = int32_t;

class Function : public ShowThing
{
public:
    Function() = default;
    Function(uint16_t id, const std::string &name, KindMask kindMask)
        : ShowThing(id),
          name(name),
          kindMask(kindMask)
    {}

    // The component's list runs by ascending kind mask.
    bool isLessThan(const sortvector_el &other) const override
    {
        return kindMask < static_cast<const Function &>(other).kindMask;
    }
    void load(ShowStreamer &streamer, ProgressHandler *progress) override;

    std::string name;
    KindMask kindMask = 0;
};

struct StaticFunc
{
    uint32_t id;
    std::string name;
    uint32_t kindMask;
};

// The 31 functions every show holds, in table order (entries 8 to 11 hold their ids crossed).
extern const std::vector<StaticFunc> staticFuncTable;

// Old look elements and parameters at or above this id move; set to 23 by the function loader
// for files whose functions were renumbered, and back to its start value at every show load.
constexpr uint32_t firstFuncIdToRelocateStart = 128;
extern uint32_t firstFuncIdToRelocate;

class FunctionShowComponent
{
public:
    static constexpr uint32_t functionSlots = 128;

    FunctionShowComponent() : functions(functionSlots, functionSlots) {}

    void createStaticFuncs();
    void addMissingStaticFuncs(unsigned fileVersion);

    ShowVector<Function> functions;

private:
    void insertFromTable(size_t entry);
};

} // namespace Zith
