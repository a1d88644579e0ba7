#include "legacy_show/timeline/zith_show.h"

#include "frelm_core/logging.h"
#include "frelm_core/progress.h"
#include "legacy_show/show/colour_calibration.h"
#include "legacy_show/show/show_streamer.h"

#include <stdexcept>

Zith::ZithShow *_gpShow = nullptr;

namespace Zith {

void ZithShow::initialise(HardwareType type)
{
    TeskerShow::initialise(type);
    usageTracker.clear();
    // The three system groups. Groups are ordered by their number, 0 for these.
    for (uint32_t id = 0; id < 3; ++id) {
        auto *group = new ReferenceGroup();
        if (groups.insert(group, id) < 0)
            delete group;
    }
    sharedShowData.layoutFlag = true;
    sharedShowData.secondFlag = true;
    modified = false;
}

void ZithShow::clean()
{
    // Fixtures go first: a fixture takes its elements out of the element component, which
    // TeskerShow::clean empties afterwards.
    fixtures.clear();
    groups.clear();
    timelines.clear();
    mediaClips.clear();
    pixelMatrices.clear();
    customPresets.clear();
    specialGroupId = -1;
    moverCount = 0;
    daliFixtureCount = 0;
    trailingValue1 = 0;
    trailingValue2 = 0;
    usageTracker.clear();
    targetList.clear();
    timelineShowProperties.resetToDefaults();
    TeskerShow::clean();
}

void ZithShow::load(ShowStreamer &s, ProgressHandler &progress)
{
    progress.start(loadSteps, 0);
    try {
        readBlocks(s, progress);
    } catch (const std::runtime_error &) {
        clearLegacyColourCalibrations();
        // Close this load's level so that the caller's own level is the innermost again.
        progress.finish();
        throw;
    }
    modified = false;
    progress.finish();
}

void ZithShow::readBlocks(ShowStreamer &s, ProgressHandler &progress)
{
    const unsigned v = s.getVersion();

    ShowBase::load(s, progress);
    progress.progress(1);

    // A cleaned show has no functions; the static ones are in place before the file's own, so
    // a file function under a static id never replaces it.
    createStaticFuncs();
    functions.load(s, nullptr);
    addMissingStaticFuncs(v);
    progress.progress(2);

    OutputNodeShowComponent::load(s);
    progress.progress(3);

    ExpansionModuleShowComponent::load(s);
    progress.progress(4);

    FixtureElementShowComponent::load(s);
    progress.progress(5);

    sharedShowData.load(s, directory);
    progress.progress(6);

    palettes.load(s, nullptr);
    progress.progress(7);

    triggers.load(s, nullptr);
    fixupTriggerOrder(v);
    progress.progress(8);

    if (v < 164 || (v >= 200 && v <= 210)) {
        // Stored by these versions only; the load rebuilds the cache from the groups.
        groupFixelIdCache.load(s);
        groupFixelIdCache.clear();
    }

    DALIShowComponent::load(s);
    progress.progress(9);

    if (v >= 64)
        CustomWebInterfaceShowComponent::load(s);
    progress.progress(10);

    if (v >= 84) {
        QENShowComponent::load(s);
        fixupDaliUnits(v);
    }
    progress.progress(11);

    if (v >= 219)
        DynamicTextShowComponent::load(s);
    progress.progress(12);

    if (v >= 307)
        DynamicMediaShowComponent::load(s);
    progress.progress(13);

    if (v >= 377)
        WNBShowComponent::load(s);

    s.readguid(showIdentity);

    fixtures.load(s, nullptr);
    fixupFixtures(v);
    progress.progress(14);

    if (v >= 200)
        NDYShowComponent::load(s, v < 219 ? &fonts : nullptr);
    progress.progress(15);

    groups.load(s, nullptr);
    fixupReferenceGroups(v);
    progress.progress(16);

    mediaClips.load(s, nullptr);
    progress.progress(17);

    pixelMatrices.load(s, nullptr);
    progress.progress(18);

    if (v >= 227)
        customPresets.load(s, nullptr);
    progress.progress(19);

    timelines.load(s, &progress);
    progress.progress(20);

    usageTracker.load(s);
    progress.progress(21);

    timelineShowProperties.resetToDefaults();
    if (v >= 78) {
        timelineShowProperties.load(s);
    } else {
        s.readU32();
        s.readU32();
        s.readU32();
    }
    progress.progress(22);

    trailingValue1 = s.readU32();
    trailingValue2 = v >= 35 ? s.readU32() : 2;

    if (v >= 105) {
        // Each pair takes at least a key of four bytes and a flag byte.
        uint32_t n = s.readU32();
        s.checkFits(n, 5);
        for (uint32_t i = 0; i < n; ++i) {
            FixOrGroupKey key;
            key.load(s);
            bool flag = s.readBool();
            targetList.emplace_back(key, flag);
        }
    }

    fixupTimelineElementUsage(v);
    fixupTriggers(v);
    fixupGroupFixels(v);
    fixupBuses(v);
    fixupGroupFixtureTypes(v);
}

namespace LxCore {

void createShow(HardwareType type)
{
    if (_gpShow)
        _gFatalError("Trap: '_gpShow' is TRUE", __LINE__, "show/show");
    // Calibrations belong to the show they were read with.
    ColourCalibration::reset();
    _gpShow = new ZithShow();
    _gpShow->initialise(type);
}

LoadResult loadShow(const std::string &path, uint32_t magic, ProgressHandler &progress, bool)
{
    if (!_gpShow) {
        LoadResult result;
        result.code = LoadResult::CannotOpen;
        return result;
    }
    // Each load starts the function renumbering afresh, so a second conversion in the same
    // process reads a file as the first did.
    firstFuncIdToRelocate = firstFuncIdToRelocateStart;
    LoadResult result = _gpShow->loadShow(path, magic, progress);
    if (result.code != LoadResult::Loaded)
        return result;
    // Files up to version 286 kept stale data beside a web access text.
    if (_gpShow->fileVersion <= 286 && !_gpShow->sharedShowData.webAccessText.empty())
        _gpShow->sharedShowData.dataBytes.clear();
    return LoadResult();
}

void destroyShow(bool destroy)
{
    if (!destroy || !_gpShow)
        return;
    // Cleaned before deletion while _gpShow still points at it: records that unregister from
    // other components of the global show on destruction find them in place.
    _gpShow->clean();
    delete _gpShow;
    _gpShow = nullptr;
    ColourCalibration::reset();
}

} // namespace LxCore

} // namespace Zith
