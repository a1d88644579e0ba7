#pragma once

// The show base and the project-wide records.

class ConversionContext;

namespace Converters {

// The project properties, layout, buses and the other project-wide records.
void convertShowBase(ConversionContext &context);

} // namespace Converters
