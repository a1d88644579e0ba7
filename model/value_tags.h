#pragma once

#include <cstdint>

// Class tags of the small value records that have no members of their own for it (their
// stream operators are free functions): _getClassTag<GeoCoord>() and so on.
template <class T>
std::uint32_t _getClassTag();
