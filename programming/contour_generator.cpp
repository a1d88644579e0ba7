/*
 * Computes contour field values per pixel. The ContourGenerator constructor turns
 * ContourParameters and the matrix size into per-type constants: the centre line's ends and
 * length, the scale, the random generator or the noise offsets. lookup then only switches on the
 * type. Geometric types go through geometricValue and then applyRepeat, random noise draws from
 * the generator's own MinimalStandardRandom, and Perlin noise goes to perlinValue, which sums
 * octaves of the single-precision perlinNoise.
 */
#include "programming/contour_generator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frelm_core/angles.h"

namespace {

// The reference permutation of improved noise, stored twice in a row so that the hashes
// never need wrapping.
const std::array<std::int32_t, 512> permutation = [] {
    static const std::uint8_t reference[256] = {
        151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,
        103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,
        0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149,
        56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166,
        77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,
        245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187,
        208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186,
        3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
        207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213, 119, 248,
        152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
        19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
        242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107,
        49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,
        150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,
        215, 61,  156, 180};
    // Every index the hashes form stays within 0..511: table entries and lattice indices are at
    // most 255, so a = p[xi] + yi and aa are at most 510 and aa + 1 at most 511.
    std::array<std::int32_t, 512> table{};
    for (int i = 0; i < 256; ++i) {
        table[std::size_t(i)] = reference[i];
        table[std::size_t(i + 256)] = reference[i];
    }
    return table;
}();

// The quintic 6s^5 - 15s^4 + 10s^3 maps 0 to 0 and 1 to 1 with flat slope and curvature at both
// ends, and 0.5 to 0.5 (0.125 * (0.5 * -12 + 10)).
float fade(float s)
{
    return s * s * s * (s * (s * 6.0f - 15.0f) + 10.0f);
}

float lerp(float s, float a, float b)
{
    return a + s * (b - a);
}

// The low four bits pick a sign and axis combination and give its dot product with the offset; for
// hash 5, a is x and b is z, bit 0 negates a and bit 1 is clear, so the result is z - x.
float grad(std::int32_t hash, float x, float y, float z)
{
    const std::int32_t h = hash & 15;
    const float a = h < 8 ? x : y;
    const float b = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) == 0 ? a : -a) + ((h & 2) == 0 ? b : -b);
}

// The lattice cell of a floored coordinate, 0..255. Taken through fmod so that coordinates
// beyond the integer range still hash like their low bits.
std::int32_t latticeIndex(float floored)
{
    // fmod keeps the sign, so a negative cell is moved up by 256: floored -1 gives 255, and 300
    // gives 44.
    std::int32_t index = static_cast<std::int32_t>(std::fmod(floored, 256.0f));
    return index < 0 ? index + 256 : index;
}

// A double that callers turn into an integer: NaN and values past the 32-bit range are
// pinned, never converted unchecked.
std::uint32_t truncatedCount(double value)
{
    // The negated comparison also catches NaN, which fails every comparison.
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return 4294967295u;
    return static_cast<std::uint32_t>(value);
}

} // namespace

float perlinNoise(float x, float y, float z)
{
    // floor and fmod of an infinity or NaN would give a NaN index.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return 0.0f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const float fz = std::floor(z);
    const std::int32_t xi = latticeIndex(fx);
    const std::int32_t yi = latticeIndex(fy);
    const std::int32_t zi = latticeIndex(fz);
    x -= fx;
    y -= fy;
    z -= fz;
    const float u = fade(x);
    const float v = fade(y);
    const float w = fade(z);

    const auto &p = permutation;
    // Hashes of the cell's corners: aa, ab, ba and bb for the four x/y corners at zi, each + 1 for
    // the corner at zi + 1.
    const std::int32_t a = p[std::size_t(xi)] + yi;
    const std::int32_t aa = p[std::size_t(a)] + zi;
    const std::int32_t ab = p[std::size_t(a + 1)] + zi;
    const std::int32_t b = p[std::size_t(xi + 1)] + yi;
    const std::int32_t ba = p[std::size_t(b)] + zi;
    const std::int32_t bb = p[std::size_t(b + 1)] + zi;

    // Blends the eight corner gradients along x, then y, then z with the faded offsets; at a
    // lattice point the offsets are 0, so only grad(p[aa], 0, 0, 0) counts and the result is 0.
    return lerp(
        w,
        lerp(v, lerp(u, grad(p[std::size_t(aa)], x, y, z), grad(p[std::size_t(ba)], x - 1, y, z)),
             lerp(u, grad(p[std::size_t(ab)], x, y - 1, z),
                  grad(p[std::size_t(bb)], x - 1, y - 1, z))),
        lerp(v,
             lerp(u, grad(p[std::size_t(aa + 1)], x, y, z - 1),
                  grad(p[std::size_t(ba + 1)], x - 1, y, z - 1)),
             lerp(u, grad(p[std::size_t(ab + 1)], x, y - 1, z - 1),
                  grad(p[std::size_t(bb + 1)], x - 1, y - 1, z - 1))));
}

ContourGenerator::ContourGenerator()
{
    parameters.type = ContourTypeMixed;
}

ContourGenerator::ContourGenerator(const ContourParameters &parameters, unsigned width,
                                   unsigned height)
    : parameters(parameters),
      width(width),
      height(height)
{
    switch (parameters.type) {
    case ContourLinear:
    case ContourConical:
    case ContourBilinear: {
        // The half sizes are worked out in single precision, as the stored looks were made.
        const double hw = float(width) * 0.5f;
        const double hh = float(height) * 0.5f;
        angleRadians = Frelm::degToRad(parameters.angle);
        halfDiagonal = std::sqrt(hw * hw + hh * hh);
        const double r = halfDiagonal;
        const double c = std::cos(angleRadians);
        const double s = std::sin(angleRadians);
        lineEndX = r * c;
        lineEndY = r * s;
        lineStartX = -r * c;
        lineStartY = -r * s;
        const double dx = 2.0 * r * c;
        const double dy = 2.0 * r * s;
        lineLength = std::sqrt(dx * dx + dy * dy);
        // The corner farthest behind the centre line: its distance from the line, twice, is
        // the extent of the matrix across the line.
        const double sx = parameters.angle < 180 ? -hw : hw;
        // sy is -hh for angles 90..269 and hh otherwise; below 90, angle - 90 is negative and the
        // cast wraps it far above 180.
        const double sy = std::uint16_t(parameters.angle - 90) < 180 ? -hh : hh;
        // For an 8 x 6 matrix at angle 0: hw 4, hh 3, r 5, dx 10, dy 0, sy = hh, so scale = 2 *
        // |10 * 3| / 10 = 6, the height. lineLength is 2r, so it is 0 only when both sizes are 0.
        scale = lineLength == 0.0
                    ? 0.0
                    : 2.0 * std::fabs(dx * (sy + r * s) - dy * (sx + r * c)) / lineLength;
        if (parameters.type == ContourBilinear)
            scale *= 0.5;
        break;
    }
    case ContourRadial:
        // With radiusOption 1 the radius is half the diagonal, otherwise half the height: 5 and 3
        // for 8 x 6.
        scale = parameters.radiusOption == 1
                    ? std::sqrt(double(width) * width + double(height) * height) * 0.5
                    : double(height) * 0.5;
        break;
    case ContourSquare: scale = std::min(width, height) * 0.5; break;
    // Reseeding here makes each constructed generator restart the same sequence for the same seed.
    case ContourNoise: m_noise = MinimalStandardRandom(parameters.seed); break;
    case ContourPerlinNoise: {
        MinimalStandardRandom random(parameters.seed);
        noiseOffsetX = static_cast<std::int32_t>(random.uniform(0, 511));
        noiseOffsetY = static_cast<std::int32_t>(random.uniform(0, 511));
        break;
    }
    default: break;
    }
}

double ContourGenerator::lookup(unsigned x, unsigned y, double t) const
{
    switch (parameters.type) {
    case ContourLinear:
    case ContourRadial:
    case ContourConical:
    case ContourSquare:
    case ContourBilinear: return applyRepeat(geometricValue(x, y));
    case ContourNoise: return m_noise.next() / 2147483647.0;
    case ContourPerlinNoise: return perlinValue(x, y, t);
    default: return 0.0;
    }
}

double ContourGenerator::geometricValue(unsigned x, unsigned y) const
{
    const double w = width;
    const double h = height;
    switch (parameters.type) {
    case ContourLinear:
    case ContourBilinear: {
        // A matrix without extent across the line has no field.
        if (scale == 0.0)
            return 0.0;
        const double px = x - w * 0.5 + 0.5;
        const double py = -(y - h * 0.5 + 0.5); // pointing up
        // Signed distance of the pixel centre from the centre line: the cross product of the line
        // direction with the pixel's offset from the line start, over the line length. At angle 0
        // it is simply py.
        const double distance = ((lineEndX - lineStartX) * (py - lineStartY)
                                 + (lineStartY - lineEndY) * (px - lineStartX))
                                / lineLength;
        if (parameters.type == ContourBilinear)
            return std::fabs(distance) / scale;
        // For 8 x 6 at angle 0, row 0 has py 2.5 and gives 0.5 - 2.5 / 6 ≈ 0.083, and row 5 gives
        // about 0.917. Bilinear (scale 3) gives 0.833 at row 0 and 0 on the line.
        return 0.5 - distance / scale;
    }
    case ContourRadial: {
        if (scale == 0.0)
            return 0.0;
        const double dx = x - (w - 1.0) * 0.5;
        const double dy = y - (h - 1.0) * 0.5;
        // For 8 x 6 with scale 3 the centre is (3.5, 2.5); pixel (7, 5) is about 4.30 away and
        // gives 1.43, cut to 1 without a repeat.
        const double value = std::sqrt(dx * dx + dy * dy) / scale;
        // Without a repeat the field stops at the radius; with one it runs on into the
        // corners.
        const bool repeats = parameters.repeat != ContourRepeatNone && parameters.repeatCount != 0;
        return repeats ? value : std::min(value, 1.0);
    }
    case ContourConical: {
        const double px = x - w * 0.5 + 0.5;
        const double py = y - h * 0.5 + 0.5; // pointing down
        // atan2 gives -180..180 degrees, so adding the angle and 360 keeps the sum positive before
        // fmod; with y pointing down the angle grows clockwise on screen.
        const double angle = Frelm::radToDeg(std::atan2(py, px));
        double value = std::fmod(parameters.angle + angle + 360.0, 360.0);
        if (parameters.twist != 0 && scale != 0.0) {
            // The turn grows with distance from the centre, reaching twist degrees at scale / 2.
            const double turn = std::sqrt(px * px + py * py) * parameters.twist / (scale * 0.5);
            // The twisted angle is whole degrees, wrapped into 0..359 also when a strong
            // negative twist takes it below -360.
            double degrees = std::fmod(std::trunc(value - turn), 360.0);
            // For value 10 and a turn of 400: trunc gives -390, fmod gives -30 and this step gives
            // 330.
            if (degrees < 0.0)
                degrees += 360.0;
            value = degrees;
        }
        return value / 360.0;
    }
    case ContourSquare: {
        const double hw = w * 0.5;
        const double hh = h * 0.5;
        const double m = std::min(hw, hh);
        if (m == 0.0)
            return 0.0;
        const double ax = std::fabs(x - hw + 0.5);
        const double ay = std::fabs(y - hh + 0.5);
        // The field is the larger axis distance from a centre segment of length 2 (hw - m) along
        // the longer side, divided by m. For 8 x 6, m is 3: pixel (7, 3) has ax 3.5 and ay 0.5 and
        // gives (3.5 - 1) / 3 ≈ 0.833.
        if (ax > (hw - hh) + ay)
            return ax >= hw - m ? (ax - (hw - m)) / m : 0.0;
        return ay >= hh - m ? (ay - (hh - m)) / m : 0.0;
    }
    default: return 0.0;
    }
}

double ContourGenerator::perlinValue(unsigned x, unsigned y, double t) const
{
    // 0.5 is what a zero noise sum maps to below.
    if (parameters.octaves == 0 || width == 0 || height == 0)
        return 0.5;
    // xScale noise cells span the width: with xScale 4 and width 100, pixel 50 samples x = 2 plus
    // the offset.
    const float px = float(x * parameters.xScale) / float(width) + float(noiseOffsetX);
    const float py = float(y * parameters.yScale) / float(height) + float(noiseOffsetY);
    const float z = float(t);
    float sum = 0.0f;
    float frequency = 1.0f;
    float amplitude = 1.0f;
    for (unsigned octave = 0; octave < parameters.octaves; ++octave) {
        const float sx = px * frequency;
        const float sy = py * frequency;
        // Octaves past the float range add nothing; a stored octave count of thousands must
        // not keep a rendering busy.
        if (!std::isfinite(sx) || !std::isfinite(sy) || amplitude == 0.0f)
            break;
        // Each octave doubles the frequency and halves the weight (1, 0.5, 0.25 …). The frequency
        // becomes infinite at 2^128, so at most 128 octaves run.
        sum += perlinNoise(sx, sy, z) * amplitude;
        frequency *= 2.0f;
        amplitude *= 0.5f;
    }
    // (sum + 1) / 2 maps -1..1 onto 0..1; a sum of several octaves can pass those bounds, so the
    // result can leave 0..1.
    return (double(sum) + 1.0) * 0.5;
}

double ContourGenerator::applyRepeat(double value) const
{
    // A repeat count of 0 would make one repeat endlessly long: it counts as no repeat.
    if (parameters.repeat == ContourRepeatNone || parameters.repeatCount == 0)
        return value;
    // repeatCount is 16.16, so a period spans 65536 / repeatCount of the field: 0x20000 (two
    // repeats) gives periods of 0.5. The period and its start are formed in single precision.
    const float lengthF = 65536.0f / float(parameters.repeatCount);
    const double length = lengthF;
    const std::uint32_t n = truncatedCount(value / length);
    const double f = (value - double(float(n) * lengthF)) / length;
    if (parameters.repeat == ContourRepeatTriangle)
        return (n & 1u) ? 1.0 - f : f;
    return f;
}
