#include "migration_app/converters/buses.h"

#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"

namespace Converters {

namespace {

// Every show has a fixed list of buses and sources; those in use (or, for a source, set
// up) are what a conversion would lose.
template <class Setting>
std::size_t busesInUse(const std::vector<Setting> &settings)
{
    return ConversionContext::countRecords(settings, [](const Setting &bus) { return bus.isUsed; });
}

std::size_t configuredSources(const Zith::EthernetSources &ethernet)
{
    const Zith::EthernetSourceSettings unset;
    return ConversionContext::countRecords(
        ethernet.sources, [&](const Zith::EthernetSourceSettings &source) {
            return source.port != unset.port || source.type != unset.type
                   || source.address != unset.address;
        });
}

} // namespace

void convertExpansionModuleShowComponent(ConversionContext &context)
{
    convertTimecodeBuses(context);
    convertAudioBuses(context);
    convertEthernetSources(context);
}

void convertTimecodeBuses(ConversionContext &context)
{
    ConversionContext::reportNotConvertedYet("timecode buses",
                                             busesInUse(context.zithShow().timecodeBuses.settings));
}

void convertAudioBuses(ConversionContext &context)
{
    ConversionContext::reportNotConvertedYet("audio buses",
                                             busesInUse(context.zithShow().audioBuses.settings));
}

void convertEthernetSources(ConversionContext &context)
{
    ConversionContext::reportNotConvertedYet("ethernet sources",
                                             configuredSources(context.zithShow().ethernetSources));
}

} // namespace Converters
