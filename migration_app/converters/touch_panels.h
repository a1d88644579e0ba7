#pragma once

// Touch-panel interfaces imported from the version-1 panel data: one version-2 configuration
// per touch-panel configuration of the show, under its version-1 id, with its pages,
// controls, page switchers, theme and fonts. A configuration whose panel data cannot be
// read is left out with one level-130 line naming it and the reader's text, and takes
// nothing of its own into the project.

class ConversionContext;

namespace Converters {

void convertWNBShowComponent(ConversionContext &context);

} // namespace Converters
