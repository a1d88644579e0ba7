#include "model/legacy_tables.h"

namespace Quorvel {

LegacyLayoutResourceKeys legacyLayoutResourceKeys;
LegacyMediaClipResourceKeys legacyMediaClipResourceKeys;

} // namespace Quorvel
