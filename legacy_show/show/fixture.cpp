/*
 * Reads version-1 fixture records and their fixture elements from a ShowStreamer, and keeps the
 * two linked through the global show: a Fixture lists element ids, and each FixtureElement keeps
 * its fixture id. Each load checks a start magic, reads fields that depend on the file version,
 * then checks an end magic, using the older magic pair before version 17. After an element is
 * read, initialise builds its function-to-parameter table and colour indexes, then looks up a
 * colour matcher, which may need the owning fixture's spec. A destroyed fixture removes its
 * elements from the show unless another fixture holds its id.
 */
#include "legacy_show/show/fixture.h"

#include "frelm_core/logging.h"
#include "legacy_show/show/show_streamer.h"
#include "legacy_show/timeline/zith_show.h"

#include <stdexcept>

namespace Zith {

namespace {

// Picks a record magic by file version, so a version 16 file gets before17 and a version 17 file
// gets from17.
uint16_t marker(unsigned v, uint16_t before17, uint16_t from17)
{
    return v < 17 ? before17 : from17;
}

void logMissingElement(unsigned fixtureId, unsigned elementId)
{
    Logging::_gLog(LogLevel::Error, "Fixture %u names a missing fixture element %u", fixtureId,
                   elementId);
}

} // namespace

void FixtureGUIData::load(ShowStreamer &s)
{
    const unsigned v = s.getVersion();
    s.checkReadMagic(marker(v, FIXTUREGUIDATA_START_OLD, FIXTUREGUIDATA_START));
    s.readutf8string(name);
    x = s.readU32();
    y = s.readU32();
    displayFlag1 = s.readU8() != 0;
    displayFlag2 = s.readU8() != 0;
    rotation = s.readU16();
    // For example, a version 168 or 205 file has no flag byte here, while a version 212 file has
    // one.
    if (v >= 169 && !(v >= 200 && v <= 211)) // plan flag; not in the 200 to 211 line
        planFlag = s.readU8() != 0;
    if (v >= 60) { // comments added
        s.readutf8string(comment1);
        s.readutf8string(comment2);
    }
    if (v <= 20) // six values of early files, dropped
        s.skip(24);
    if (v >= 18) { // display colour added
        colour.red = s.readU8();
        colour.green = s.readU8();
        colour.blue = s.readU8();
    }
    s.checkReadMagic(marker(v, FIXTUREGUIDATA_END_OLD, FIXTUREGUIDATA_END));
}

Fixture::~Fixture()
{
    // With no global show there is no element component to remove elements from.
    if (!_gpShow)
        return;
    // A fixture dropped because another record of the file holds its id owns nothing in the
    // show: its element list names the elements of the fixture that kept the id.
    if (_gpShow->fixtures.exists(getId()) && _gpShow->fixtures.get(getId()) != this)
        return;
    // An element listed twice, or missing from a damaged file, is simply not there to remove.
    for (uint16_t elementId : elementIds)
        if (_gpShow->elements.exists(elementId))
            _gpShow->removeFixtureElement(elementId);
}

void Fixture::load(ShowStreamer &s, ProgressHandler *)
{
    const unsigned v = s.getVersion();
    s.checkReadMagic(marker(v, FIXTURE_START_OLD, FIXTURE_START));
    setId(s.readU16());
    spec.load(s);
    fixtureNumber = s.readU16();
    option = s.readU8() != 0;

    // The count is a 16-bit value checked against the bytes left at two bytes per id, before
    // anything is reserved.
    const uint32_t elementCount = s.readCheckedU16Count(2);
    elementIds.clear();
    elementIds.reserve(elementCount);
    for (uint32_t i = 0; i < elementCount; ++i)
        elementIds.push_back(s.readU16());

    if (v >= 20) { // value pairs added
        const uint32_t pairCount = s.readCheckedU16Count(8);
        valuePairs.clear();
        valuePairs.reserve(pairCount);
        for (uint32_t i = 0; i < pairCount; ++i) {
            uint32_t a = s.readU32();
            uint32_t b = s.readU32();
            valuePairs.emplace_back(a, b);
        }
    }
    // Files before version 27 hold no patch map, so patchMap keeps whatever it held before this
    // load.
    if (v >= 27 && v <= 153) {
        // The patch map held indexes only; every entry was of patch point type 1.
        const uint32_t n = s.readCheckedCount(4);
        patchMap.clear();
        patchMap.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            patchMap.push_back({1, s.readU32()});
    } else if (v >= 154) {
        // From version 154 each entry takes eight bytes and is read by the PatchMapEntry stream
        // operator as index, then type.
        const uint32_t n = s.readCheckedCount(8);
        patchMap.clear();
        patchMap.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            PatchMapEntry e;
            s >> e;
            patchMap.push_back(e);
        }
    }
    // The GUI data lies between the patch map and the fixture's end magic, so it must be read at
    // this point.
    guiData.load(s);
    s.checkReadMagic(marker(v, FIXTURE_END_OLD, FIXTURE_END));

    // Up to version 234 the dimmer curve was kept for the whole fixture only.
    if (v <= 234 && _gpShow) {
        // Elements must already be in the show for the fixture curve to reach them; an id that is
        // not found is logged and skipped, and the load goes on.
        for (uint16_t elementId : elementIds) {
            FixtureElement *element = _gpShow->elements.find(elementId);
            if (element)
                element->setDimmerCurveId(spec.dimmerCurve);
            else
                logMissingElement(getId(), elementId);
        }
    }
}

FixtureElement::FixtureElement(const FixtureModelElement &model, uint16_t fixtureId)
    : FixtureModelElement(model),
      fixtureId(fixtureId)
{
    // Builds the function table, colour indexes and calibration for the copied parameters, the
    // same steps load takes after reading.
    initialise();
}

void FixtureElement::load(ShowStreamer &s, ProgressHandler *progress)
{
    const unsigned v = s.getVersion();
    s.checkReadMagic(marker(v, FIXTUREELEMENT_START_OLD, FIXTUREELEMENT_START));
    // The base load must come first, because it reads the flag word that decides below whether a
    // calibration key follows.
    FixtureModelElement::load(s, progress);
    fixtureId = s.readU16();
    loadPatchRecords(s, patchRecords);
    fixedScale = v >= 63 ? s.readU32() : 0x10000; // fixed scale added at 63
    if (v >= 353 && (flags & COLOUR_CALIBRATED))  // the element names its calibration
        s >> calibrationKey;
    s.checkReadMagic(marker(v, FIXTUREELEMENT_END_OLD, FIXTUREELEMENT_END));
    // initialise runs last because it needs the parameters, flags and calibration key read above.
    initialise();
}

void FixtureElement::initialise()
{
    // When two parameters share a function id, the later index wins in functionMap and in the
    // colour indexes; functions 21 and 22 both set amberIndex.
    for (uint32_t i = 0; i < parameters.size(); ++i) {
        const uint16_t f = parameters[i].functionId;
        functionMap[f] = i;
        switch (f) {
        case 1: colourTempIndex = i; break;
        case 5: cyanIndex = i; break;
        case 6: magentaIndex = i; break;
        case 7: yellowIndex = i; break;
        case 21:
        case 22: amberIndex = i; break;
        case 30: whiteIndex = i; break;
        default: break;
        }
    }
    // resize only appends zero pairs for parameters beyond the current size; existing pairs keep
    // their values.
    workingValues.resize(parameters.size(), std::make_pair(0u, 0u));
    initialiseColourCalibration();
}

void FixtureElement::initialiseColourCalibration()
{
    if (!(flags & COLOUR_CALIBRATED))
        return;
    // If either half of the key is 0xFFFF, both halves are taken from the owning fixture's spec,
    // so that fixture must already be in the show; without it the element is left as it was.
    if (calibrationKey.manufacturerId == 0xFFFF || calibrationKey.modelKey == 0xFFFF) {
        const Fixture *fixture = _gpShow ? _gpShow->fixtures.find(fixtureId) : nullptr;
        if (!fixture)
            return;
        calibrationKey.manufacturerId = fixture->spec.manufacturerId;
        calibrationKey.modelKey = fixture->spec.modelKey;
    }
    // When no matcher exists for the key, the calibrated flag is cleared so the element is handled
    // as uncalibrated from then on.
    colourMatcher = ColourCalibration::getColourMatcher(calibrationKey);
    if (!colourMatcher)
        flags &= static_cast<uint16_t>(~COLOUR_CALIBRATED);
}

void FixtureElement::setDimmerCurveId(unsigned curve)
{
    // The curve is cut to 16 bits, so 0x10003 is stored as 3.
    for (Parameter &p : parameters)
        p.dimmerCurveId = static_cast<uint16_t>(curve);
}

const FixtureModelSpec &FixtureShowComponent::getFixtureModelSpec(unsigned fixtureId) const
{
    const Fixture *fixture = fixtures.find(fixtureId);
    if (!fixture)
        throw std::logic_error("Invalid fixture");
    return fixture->spec;
}

bool FixtureShowComponent::getParameterInversion(unsigned fixtureId, unsigned functionId) const
{
    const Fixture *fixture = fixtures.find(fixtureId);
    if (!fixture)
        throw std::logic_error("Invalid fixture");
    // A fixture without elements has no parameter to invert.
    if (fixture->elementIds.empty() || !_gpShow)
        return false;
    // Only the first listed element is consulted; parameters of the fixture's other elements are
    // not checked.
    const FixtureElement *element = _gpShow->elements.find(fixture->elementIds.front());
    if (!element) {
        logMissingElement(fixtureId, fixture->elementIds.front());
        return false;
    }
    auto it = element->functionMap.find(functionId);
    // The stored index is checked against the parameter count, giving false instead of indexing
    // past the end.
    if (it == element->functionMap.end() || it->second >= element->parameters.size())
        return false;
    return element->parameters[it->second].inverted;
}

void FixtureElementShowComponent::removeFixtureElement(unsigned elementId)
{
    // Removes the entry from the element container; the fixture destructor calls this for each of
    // its element ids still present.
    elements.remove(elementId);
}

} // namespace Zith
