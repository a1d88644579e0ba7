#pragma once

namespace Frelm {

// Double-precision angle conversions. Code that must reproduce single-precision results
// keeps its own float factor.
constexpr double degToRadFactor = 3.14159265358979323846 / 180.0;
constexpr double radToDegFactor = 180.0 / 3.14159265358979323846;

constexpr double degToRad(double degrees)
{
    return degrees * degToRadFactor;
}

constexpr double radToDeg(double radians)
{
    return radians * radToDegFactor;
}

} // namespace Frelm
