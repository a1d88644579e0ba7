/*
 * Copies the version-1 timecode buses, audio buses and Ethernet sources into fixed-size project
 * tables, matching entries by their position. Each conversion fetches its table for editing
 * through modifiableTable, which throws std::logic_error when the show-base step has not added
 * that table. The driver's component loop catches only archive exceptions, so this error goes on
 * to convertFile, ends the whole conversion there, and the uncommitted transaction is dropped.
 * Entries beyond a table's size are logged one at a time and left out.
 */
#include "migration_app/converters/buses.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "model/buses.h"
#include "project_store/archive/database.h"
#include "project_store/schema/project_schema.h"

#include <stdexcept>

namespace Converters {

namespace {

// The table the show-base step added, for editing in the conversion's transaction.
template <class Table>
Archive::ObjectPtr<Table> modifiableTable(std::uint32_t objectId)
{
    Archive::ObjectPtr<Table> table = Archive::getMod(0, objectId);
    if (!table.hasObject())
        throw std::logic_error("The show base has not made the bus and source tables");
    return table;
}

// Walks a version-1 list by position; a position the version-2 table lacks is reported and
// left out.
template <class Entries, class Convert>
void convertByPosition(const Entries &entries, std::size_t tableSize, const char *ignoredMessage,
                       Convert convert)
{
    for (std::size_t index = 0; index < entries.size(); ++index) {
        // The loop skips rather than stops, so every extra entry gets its own log line. With 10
        // entries and a table of 8, indices 8 and 9 are reported and indices 0 to 7 are converted.
        if (index >= tableSize) {
            Logging::_gLog(LogLevel::Error, ignoredMessage, int(index));
            continue;
        }
        convert(std::uint32_t(index), entries[index]);
    }
}

} // namespace

// The fixed order is timecode, then audio, then Ethernet. If one of them throws, the ones after it
// do not run.
void convertExpansionModuleShowComponent(ConversionContext &context)
{
    convertTimecodeBuses(context);
    convertAudioBuses(context);
    convertEthernetSources(context);
}

void convertTimecodeBuses(ConversionContext &context)
{
    const Zith::ZithShow &show = context.zithShow();
    Logging::_gLog(LogLevel::Info, "Converting timecode buses...");
    Archive::ObjectPtr<TimecodeBuses> buses =
        modifiableTable<TimecodeBuses>(Quorvel::MiscTimecodeBuses);
    // Each lambda writes through the handle it captures by reference, so every edit lands in the
    // one table fetched above.
    convertByPosition(show.timecodeBuses.settings, TimecodeBuses::BusCount,
                      "Ignoring timecode bus %d",
                      [&](std::uint32_t index, const Zith::TimecodeBuses::Setting &bus) {
                          // Only a used bus is taken. The two frame settings below are still
                          // copied for every bus in range, used or not.
                          if (bus.isUsed)
                              buses->takeBus(index);
                          buses->setIgnoreJumpFrames(index, bus.ignoreJumpFrames);
                          buses->setRegenFrames(index, bus.regenFrames);
                      });
}

void convertAudioBuses(ConversionContext &context)
{
    const Zith::ZithShow &show = context.zithShow();
    Logging::_gLog(LogLevel::Info, "Converting audio buses...");
    Archive::ObjectPtr<AudioBuses> buses = modifiableTable<AudioBuses>(Quorvel::MiscAudioBuses);
    convertByPosition(show.audioBuses.settings, AudioBuses::BusCount, "Ignoring audio bus %d",
                      [&](std::uint32_t index, const Zith::AudioBuses::Setting &bus) {
                          if (bus.isUsed)
                              buses->takeBus(index);
                          // numBands is narrowed to 8 bits when it is written to the table.
                          buses->setBandCount(index, std::uint8_t(bus.numBands));
                      });
}

void convertEthernetSources(ConversionContext &context)
{
    const Zith::ZithShow &show = context.zithShow();
    Logging::_gLog(LogLevel::Info, "Converting ethernet sources...");
    Archive::ObjectPtr<EthernetSources> sources =
        modifiableTable<EthernetSources>(Quorvel::MiscEthernetSources);
    convertByPosition(
        show.ethernetSources.sources, EthernetSources::SourceCount, "Ignoring ethernet source %d",
        [&](std::uint32_t index, const Zith::EthernetSourceSettings &source) {
            // The version-1 type goes through the shared ConverterHelper mapping and is then cast
            // to the table's enum. The address and port are copied unchanged.
            sources->setType(index, EthernetSources::Type(
                                        ConverterHelper::convertEthernetSourceType(source.type)));
            sources->setAddress(index, source.address);
            sources->setPort(index, source.port);
        });
}

} // namespace Converters
