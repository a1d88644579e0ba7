#pragma once

#include <QString>

#include "model/keys/fix_or_group_key.h"

namespace Quorvel {

// A stand-in for the display name of the target a key names, used by the browser paths until
// the program's display names exist (they then take over, and this file goes): the name of
// the fixture, DALI interface or controller the key names when it exists and has one, else
// a kind word and the number ("Fixture 12", "Group 3"); fixed words for the collective kinds
// ("Scenes", "Masks", "All Fixtures"); the empty text for the all-zero key and unknown
// types. Reads the current database as last committed; without one, no object exists.
QString interimKeyDisplayName(const FixOrGroupKey &key);

} // namespace Quorvel
