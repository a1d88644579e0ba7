#pragma once

// Names and contents of the targets that a FixOrGroupKey names (fixtures, elements, groups,
// pixel matrices, DALI rows, video controllers and their contents), and the check that a
// group member's new name is not shown by another member of the group.

#include <boost/dynamic_bitset.hpp>

#include <QString>

#include "model/keys/fix_or_group_key.h"

namespace Quorvel {

// The display name of the key's target; the empty text for a missing object and for a key
// type without targets. withFixture puts the fixture in front of an element's name;
// withoutNumbers leaves the number prefix off fixtures, groups and DALI groups. usedDefault
// (may be null) is passed on to the object names that have one.
QString getFixOrGroupName(const FixOrGroupKey &key, bool withFixture, bool withoutNumbers,
                          bool *usedDefault = nullptr);

// Sets the bit of every fixture (bit n: fixture id n) and fixture element (bit n: element id
// n) the key covers: fixtures, elements, the members of groups and their groups, the placed
// fixtures of pixel matrices and the patched addresses of DALI groups. Only sets bits; an id
// at or beyond a set's size is left out, and a group met again on the way is not entered.
void getContentsFromKey(const FixOrGroupKey &key, boost::dynamic_bitset<> &fixtures,
                        boost::dynamic_bitset<> &elements);

// True when no member of the group other than key itself is shown under exactly this name
// (as getFixOrGroupName gives it with the number prefix); true for a missing group.
bool checkNameIsUnique(unsigned int groupId, const FixOrGroupKey &key, const QString &name);

} // namespace Quorvel
