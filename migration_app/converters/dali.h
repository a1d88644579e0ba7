#pragma once

// DALI interfaces with their groups, and DALI scenes, which keep their version-1 ids.

class ConversionContext;

namespace Converters {

// The DALI step: the interfaces, then the scenes.
void convertDALIShowComponent(ConversionContext &context);
void convertDaliInterfaces(ConversionContext &context);
void convertDaliScenes(ConversionContext &context);

} // namespace Converters
