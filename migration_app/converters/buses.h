#pragma once

// The show-wide inputs: timecode buses, audio buses and Ethernet sources, copied by position
// into the project-wide tables the show-base step made.

class ConversionContext;

namespace Converters {

// The input step: timecode buses, audio buses, then Ethernet sources.
void convertExpansionModuleShowComponent(ConversionContext &context);
void convertTimecodeBuses(ConversionContext &context);
void convertAudioBuses(ConversionContext &context);
void convertEthernetSources(ConversionContext &context);

} // namespace Converters
