/*
 * Converts between RGB and hexagonal hue, saturation and intensity in four precisions: 8-bit
 * against 65536 fixed point with rounding, floats, 16-bit with truncating division, and 8-bit
 * against 20-bit fixed point. Each forward converter takes the largest component as intensity and
 * forms each component's complement relative to it. Saturation is the largest complement, and the
 * smallest complement picks the hue's sextant; the integer converters share sextantPosition for
 * that step. Each inverse converter splits the hue into a sextant and a fraction, builds a fully
 * saturated colour, pulls it toward white by the saturation and scales it by the intensity.
 */
#include "frelm_core/colour_space.h"

#include <algorithm>
#include <cmath>

namespace {

// Picks the hue sextant from the complements (the smallest complement marks the
// largest component) and returns the position within the whole circle before the
// final division by 6. The comparisons are strict, so ties fall to the later branches;
// the integer converters share this and differ only in scale and rounding of q.
template <typename Q>
std::int64_t sextantPosition(std::int64_t rc, std::int64_t gc, std::int64_t bc, std::int64_t one,
                             Q q)
{
    // Red strictly largest: green above blue gives red-to-yellow, 0..one; otherwise
    // magenta-to-red, where blue equal to green reaches the full 6 * one, which is red again.
    if (rc < gc && rc < bc) {
        if (gc < bc)
            return one - q(gc);
        return q(bc) + 5 * one;
    }
    // Green above blue: red above blue gives yellow-to-green from one, otherwise green-to-cyan,
    // running from 3 * one at blue equal to green down to 2 * one.
    if (gc < bc) {
        if (rc < bc)
            return q(rc) + one;
        return one - q(bc) + 2 * one;
    }
    // The rest has blue largest: red above green gives blue-to-magenta, otherwise cyan-to-blue
    // from 3 * one.
    if (rc < gc)
        return one - q(rc) + 4 * one;
    return q(gc) + 3 * one;
}

std::uint32_t clampTo(std::uint32_t value, std::uint32_t limit)
{
    return value > limit ? limit : value;
}

} // namespace

void rgbToHsi(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t &hue,
              std::uint32_t &saturation, std::uint32_t &intensity)
{
    const std::uint32_t r = clampTo(red, 255);
    const std::uint32_t g = clampTo(green, 255);
    const std::uint32_t b = clampTo(blue, 255);

    const std::uint32_t largest = std::max({r, g, b});
    // m holds the largest component in 1/65536 steps plus a half step for the division by 255, so
    // 255 gives i = 65536 exactly.
    const std::uint32_t m = largest * 65536u + 127u;
    const std::uint32_t i = m / 255u;
    intensity = i;
    if (largest == 0) {
        hue = 0;
        saturation = 0;
        return;
    }

    // half equals i / 2, since both are m / 510 rounded down; each complement rounds the
    // component's 65536-scaled value over i and subtracts it from 255.
    const std::uint32_t half = m / 510u;
    const std::uint32_t rc = 255u - (r * 65536u + half) / i;
    const std::uint32_t gc = 255u - (g * 65536u + i / 2u) / i;
    const std::uint32_t bc = 255u - (b * 65536u + i / 2u) / i;
    const std::uint32_t sc = std::max({rc, gc, bc});
    // Rescales the largest complement from 0..255 to 0..65536 with rounding.
    saturation = (sc * 65536u + 127u) / 255u;
    if (sc == 0) {
        hue = 0;
        return;
    }

    const std::uint32_t h = sc / 2u;
    auto q = [sc, h](std::int64_t x) {
        return static_cast<std::int64_t>((static_cast<std::uint32_t>(x) * 65536u + h) / sc);
    };
    const std::int64_t pos = sextantPosition(rc, gc, bc, 65536, q);
    // Adding 3 rounds the division by 6. For pure red (255, 0, 0): rc = 0 and gc = bc = sc = 255,
    // so q(255) = 65536, the magenta-to-red branch gives 65536 + 5 * 65536 = 393216, and the hue
    // is 65536.
    hue = static_cast<std::uint32_t>((pos + 3) / 6);
}

void hsiToRgb(std::uint32_t hue, std::uint32_t saturation, std::uint32_t intensity,
              std::uint32_t &red, std::uint32_t &green, std::uint32_t &blue)
{
    // The hue modulo 65536 times 6 splits into a sextant 0..5 and a fraction f of 65536, so hue
    // 65536 lands on 0, which is red.
    const std::uint32_t h6 = (hue % 65536u) * 6u;
    const std::uint32_t sextant = h6 / 65536u;
    const std::uint32_t f = h6 % 65536u;
    // Scales f to 0..255: f = 0 gives 0, and f = 65535 gives (16711425 + 64770) / 65536 = 255.
    const std::int64_t x = (f * 255u + 64770u) / 65536u;

    std::int64_t c[3];
    switch (sextant) {
    case 0:
        c[0] = 255;
        c[1] = x;
        c[2] = 0;
        break;
    case 1:
        c[0] = 255 - x;
        c[1] = 255;
        c[2] = 0;
        break;
    case 2:
        c[0] = 0;
        c[1] = 255;
        c[2] = x;
        break;
    case 3:
        c[0] = 0;
        c[1] = 255 - x;
        c[2] = 255;
        break;
    case 4:
        c[0] = x;
        c[1] = 0;
        c[2] = 255;
        break;
    default:
        c[0] = 255;
        c[1] = 0;
        c[2] = 255 - x;
        break;
    }

    // Worked in 64 bits so that out-of-range saturation or intensity cannot overflow;
    // within 0..65536 the results are those of 32-bit signed products.
    const std::int64_t s = saturation;
    const std::int64_t in = intensity;
    std::uint32_t out[3];
    for (int k = 0; k < 3; ++k) {
        // Each channel is pulled toward 255 by the saturation and then scaled by the intensity,
        // both with rounding: saturation 0 makes every channel 255, and intensity 32768 then gives
        // (255 * 32768 + 32768) / 65536 = 128.
        const std::int64_t c1 = 255 - (((255 - c[k]) * s + 32768) / 65536);
        out[k] = static_cast<std::uint32_t>((c1 * in + 32768) / 65536);
    }
    red = out[0];
    green = out[1];
    blue = out[2];
}

void rgbToHsi(float red, float green, float blue, float &hue, float &saturation, float &intensity)
{
    const float r = red > 1.0f ? 1.0f : red;
    const float g = green > 1.0f ? 1.0f : green;
    const float b = blue > 1.0f ? 1.0f : blue;

    const float largest = std::max({r, g, b});
    intensity = largest;
    if (largest == 0.0f) {
        hue = 0.0f;
        saturation = 0.0f;
        return;
    }

    const float rc = 1.0f - r / largest;
    const float gc = 1.0f - g / largest;
    const float bc = 1.0f - b / largest;
    const float sc = std::max({rc, gc, bc});
    saturation = sc;
    if (sc == 0.0f) {
        hue = 0.0f;
        return;
    }

    float t;
    float v;
    // Pure red (1, 0, 0) has rc = 0 and gc = bc = sc = 1, so it takes the bc <= gc branch with t =
    // 1 and v = 5, and its hue is 1.0 rather than 0.0.
    if (!(rc < gc && rc < bc)) {
        if (bc <= gc) {
            if (gc <= rc) {
                t = gc / sc;
                v = 3.0f;
            } else {
                t = 1.0f - rc / sc;
                v = 4.0f;
            }
        } else {
            if (bc <= rc) {
                t = 1.0f - bc / sc;
                v = 2.0f;
            } else {
                t = rc / sc;
                v = 1.0f;
            }
        }
    } else if (bc <= gc) {
        t = bc / sc;
        v = 5.0f;
    } else {
        t = 1.0f - gc / sc;
        v = 0.0f;
    }
    hue = (t + v) / 6.0f;
}

void hsiToRgb(float hue, float saturation, float intensity, float &red, float &green, float &blue)
{
    // Subtracting the floor wraps any hue into 0..1 before scaling: -0.25 gives a = 4.5, which is
    // sextant 4 with f = 0.5, halfway from blue to magenta.
    const float a = (hue - std::floor(hue)) * 6.0f;
    // A hue that is not a number gives no sextant: the outputs keep what they held.
    if (a >= 0.0f && a <= 6.0f) {
        int sextant = static_cast<int>(std::floor(a));
        float f = a - static_cast<float>(sextant);
        // A hue a hair below a whole number rounds up to exactly 6 in single precision;
        // that is red, the start of the circle.
        if (sextant == 6) {
            sextant = 0;
            f = 0.0f;
        }
        switch (sextant) {
        case 0:
            red = 1.0f;
            green = f;
            blue = 0.0f;
            break;
        case 1:
            red = 1.0f - f;
            green = 1.0f;
            blue = 0.0f;
            break;
        case 2:
            red = 0.0f;
            green = 1.0f;
            blue = f;
            break;
        case 3:
            red = 0.0f;
            green = 1.0f - f;
            blue = 1.0f;
            break;
        case 4:
            red = f;
            green = 0.0f;
            blue = 1.0f;
            break;
        default:
            red = 1.0f;
            green = 0.0f;
            blue = 1.0f - f;
            break;
        }
    }
    // Saturation 0 turns every channel into the intensity, and saturation 1 keeps the sextant's
    // colour scaled by the intensity.
    red = (1.0f - (1.0f - red) * saturation) * intensity;
    green = (1.0f - (1.0f - green) * saturation) * intensity;
    blue = (1.0f - (1.0f - blue) * saturation) * intensity;
}

void rgbToHsi_res16(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t &hue,
                    std::uint32_t &saturation, std::uint32_t &intensity)
{
    const std::int64_t r = clampTo(red, 65536);
    const std::int64_t g = clampTo(green, 65536);
    const std::int64_t b = clampTo(blue, 65536);

    const std::int64_t largest = std::max({r, g, b});
    intensity = static_cast<std::uint32_t>(largest);
    if (largest == 0) {
        hue = 0;
        saturation = 0;
        return;
    }

    // These divisions truncate instead of rounding; the products use 64 bits because 65536 * 65536
    // does not fit in 32.
    const std::int64_t rc = 65536 - (r * 65536) / largest;
    const std::int64_t gc = 65536 - (g * 65536) / largest;
    const std::int64_t bc = 65536 - (b * 65536) / largest;
    const std::int64_t sc = std::max({rc, gc, bc});
    saturation = static_cast<std::uint32_t>(sc);
    if (sc == 0) {
        hue = 0;
        return;
    }

    auto q = [sc](std::int64_t x) { return (x * 65536) / sc; };
    // The division by 6 has no rounding term; pure red (65536, 0, 0) still gives 393216 / 6 =
    // 65536.
    hue = static_cast<std::uint32_t>(sextantPosition(rc, gc, bc, 65536, q) / 6);
}

void hsiToRgb_res16(std::uint32_t hue, std::uint32_t saturation, std::uint32_t intensity,
                    std::uint32_t &red, std::uint32_t &green, std::uint32_t &blue)
{
    const std::uint32_t h6 = (hue % 65536u) * 6u;
    const std::uint32_t sextant = h6 / 65536u;
    const std::uint64_t f = h6 % 65536u;

    std::uint64_t c[3];
    switch (sextant) {
    case 0:
        c[0] = 65536;
        c[1] = f;
        c[2] = 0;
        break;
    case 1:
        c[0] = 65536 - f;
        c[1] = 65536;
        c[2] = 0;
        break;
    case 2:
        c[0] = 0;
        c[1] = 65536;
        c[2] = f;
        break;
    case 3:
        c[0] = 0;
        c[1] = 65536 - f;
        c[2] = 65536;
        break;
    case 4:
        c[0] = f;
        c[1] = 0;
        c[2] = 65536;
        break;
    default:
        c[0] = 65536;
        c[1] = 0;
        c[2] = 65536 - f;
        break;
    }

    std::uint32_t out[3];
    for (int k = 0; k < 3; ++k) {
        // The same desaturate-then-scale step as the 8-bit converter, but truncating, with the
        // products in 64 bits.
        const std::uint32_t t = static_cast<std::uint32_t>(((65536 - c[k]) * saturation) / 65536);
        const std::uint32_t c1 = 65536u - t;
        out[k] = static_cast<std::uint32_t>((static_cast<std::uint64_t>(c1) * intensity) / 65536);
    }
    red = out[0];
    green = out[1];
    blue = out[2];
}

void rgbTohsi20(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t &hue,
                std::uint32_t &saturation, std::uint32_t &intensity)
{
    constexpr std::uint64_t one = 1048576;
    // Each component is scaled to 0..1048576 with truncation, so 255 gives 1048576 exactly and 128
    // gives 526344.
    const std::uint64_t r = (static_cast<std::uint64_t>(clampTo(red, 255)) * one) / 255;
    const std::uint64_t g = (static_cast<std::uint64_t>(clampTo(green, 255)) * one) / 255;
    const std::uint64_t b = (static_cast<std::uint64_t>(clampTo(blue, 255)) * one) / 255;

    const std::uint64_t largest = std::max({r, g, b});
    intensity = static_cast<std::uint32_t>(largest);
    if (largest == 0) {
        hue = 0;
        saturation = 0;
        return;
    }

    const std::int64_t rc = static_cast<std::int64_t>(one - (r * one) / largest);
    const std::int64_t gc = static_cast<std::int64_t>(one - (g * one) / largest);
    const std::int64_t bc = static_cast<std::int64_t>(one - (b * one) / largest);
    const std::int64_t sc = std::max({rc, gc, bc});
    saturation = static_cast<std::uint32_t>(sc);
    if (sc == 0) {
        hue = 0;
        return;
    }

    auto q = [sc](std::int64_t x) { return (x * static_cast<std::int64_t>(one)) / sc; };
    const std::int64_t pos = sextantPosition(rc, gc, bc, static_cast<std::int64_t>(one), q);
    // Rounded as in the 8-bit converter, and pure red again reaches the top of the range, hue
    // 1048576.
    hue = static_cast<std::uint32_t>((pos + 3) / 6);
}
