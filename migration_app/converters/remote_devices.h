#pragma once

// Remote devices and the DMX universes they carry.

class ConversionContext;

namespace Converters {

// Remote devices (and the DALI interfaces behind DALI units).
void convertQENShowComponent(ConversionContext &context);
// The DMX universes of the remote devices converted before.
void createQenUniverses(ConversionContext &context);

} // namespace Converters
