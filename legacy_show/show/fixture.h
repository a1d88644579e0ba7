/*
 * Declares the fixture, its display data and its fixture elements; a fixture reaches its elements
 * by id through the global show's element component, and each element points back through
 * fixtureId.
 */
#pragma once

// Version-1 fixtures and fixture elements: the model a fixture was patched with, its display
// data and elements, and per element the patch records, colour calibration and the run-time
// tables built after loading.

#include "legacy_show/show/colour_calibration.h"
#include "legacy_show/show/fixture_model.h"
#include "legacy_show/show/patch_record.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Zith {

struct FixtureColour
{
    // The colour defaults to white, which files before version 18 keep because they store no
    // colour.
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
};

class FixtureGUIData
{
public:
    void load(ShowStreamer &s);

    Utf8String name;
    Utf8String comment1;
    Utf8String comment2;
    uint32_t x = 0;
    uint32_t y = 0;
    bool displayFlag1 = false;
    bool displayFlag2 = false;
    uint16_t rotation = 0;
    bool planFlag = false;
    uint32_t legacyValues[6] = {0, 0, 0, 0, 0, 0};
    FixtureColour colour;
};

class Fixture : public ShowThing
{
public:
    Fixture() = default;
    // Takes the fixture's elements out of the global show's element component.
    ~Fixture() override;

    void load(ShowStreamer &s, ProgressHandler *progress) override;
    bool isMover() const
    {
        return spec.modelClass == 2 || spec.modelClass == 3 || spec.modelClass == 4;
    }
    bool isDALI() const { return spec.modelClass == 9; }

    FixtureModelSpec spec;
    FixtureGUIData guiData;
    uint16_t fixtureNumber = 0xFFFF;
    bool option = false;
    // Ids of entries in the show's element component; the destructor removes each one still
    // present there.
    std::vector<uint16_t> elementIds;
    std::vector<PatchMapEntry> patchMap;
    std::vector<std::pair<uint32_t, uint32_t>> valuePairs;
};

class FixtureElement : public FixtureModelElement
{
public:
    FixtureElement() = default;
    FixtureElement(const FixtureModelElement &model, uint16_t fixtureId);

    void load(ShowStreamer &s, ProgressHandler *progress) override;
    void initialise();
    void initialiseColourCalibration();
    void setDimmerCurveId(unsigned curve);

    uint16_t fixtureId = 0;
    PatchRecordList patchRecords;
    uint32_t fixedScale = 0x10000;
    // Maps function id to parameter index; initialise fills it after load or construction.
    std::map<uint32_t, uint32_t> functionMap;
    // Holds one pair per parameter; initialise grows it to the parameter count.
    std::vector<std::pair<uint32_t, uint32_t>> workingValues;
    uint32_t runtimeScale = 0x10000;
    bool runtimeFlag = false;
    uint32_t cyanIndex = 0;
    uint32_t magentaIndex = 0;
    uint32_t yellowIndex = 0;
    // These three start at 0xFFFFFFFF and keep that value when no parameter has their function,
    // while the cyan, magenta and yellow indexes start at 0.
    uint32_t whiteIndex = 0xFFFFFFFFu;
    uint32_t amberIndex = 0xFFFFFFFFu;
    uint32_t colourTempIndex = 0xFFFFFFFFu;
    // The three weights sum to 65536.
    uint32_t lumaWeights[3] = {19595, 38470, 7471};
    ColourCalibration::Key calibrationKey;
    // Null when no matcher is found for the key; initialiseColourCalibration then clears
    // COLOUR_CALIBRATED.
    std::shared_ptr<AdditiveColourMatcher> colourMatcher;
};

} // namespace Zith
