#pragma once

// Target keys: what a group member or a timeline element acts on, translated from the
// version-1 numbering into the version-2 one.

#include "model/keys/fix_or_group_key.h"

#include <QString>

#include <cstdint>

class ConversionContext;

namespace Zith {
class Utf8String;
class ZithShow;
struct FixOrGroupKey;
} // namespace Zith

namespace Converters {

// The version-2 key of a version-1 key. Fixtures, fixture elements and groups are translated
// through the context's identifier maps, pixel matrices and DALI interfaces keep their
// numbers. A key naming a fixture, element or group that was not converted gives the null key
// and replaces `failure` with the reason ("the fixture Spot 1 wasn't converted"); a kind
// without a version-2 counterpart gives the null key and leaves `failure` as it was.
FixOrGroupKey convertFixOrGroupKey(const ConversionContext &context, const Zith::FixOrGroupKey &key,
                                   QString &failure);

// How messages name a version-1 record: its name on one line, or its number when it has no
// name. The show's fixtures and groups are named by number when the show lacks them, so a
// message about a damaged show still says which one it means.
QString zithNameOrNumber(const Zith::Utf8String &name, std::uint32_t number);
QString zithFixtureLabel(const Zith::ZithShow &show, std::uint32_t fixtureId);
QString zithGroupLabel(const Zith::ZithShow &show, std::uint32_t groupId);

} // namespace Converters
