#pragma once

// Controllers made from the version-1 output nodes, with their KiNET power supplies.

class ConversionContext;

namespace Converters {

// Controllers, their universes and KiNET power supplies.
void convertOutputNodeShowComponent(ConversionContext &context);

} // namespace Converters
