/*
 * Builds the built-in effect waveforms and answers lookups into them. makeDefault fills a table
 * either from the stored random values or by sampling defaultPercent through CurveTables; lookup
 * and rawLookup scale a sample by an amplitude in 16.16 fixed point. load reads the name then the
 * samples, and replaces a random table damaged by some older versions with the stored values.
 */
#include "programming/fx_table.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

#include "frelm_core/stream.h"

namespace {

// Names exist for ids 0 to 5 only; makeDefault leaves the name of higher ids default-constructed.
const char *const DefaultNames[6] = {
    QT_TRANSLATE_NOOP("Effect shape name", "None"),
    QT_TRANSLATE_NOOP("Effect shape name", "Square"),
    QT_TRANSLATE_NOOP("Effect shape name", "Triangle"),
    QT_TRANSLATE_NOOP("Effect shape name", "Sawtooth"),
    QT_TRANSLATE_NOOP("Effect shape name", "Sine"),
    QT_TRANSLATE_NOOP("Effect shape name", "Cosine"),
};

// The random table is stored as its values, so that it never changes with a generator.
const CurveTables::Samples RandomSamples = {
    0,     39770, 47923, 37961, 22896, 36474, 14439, 3530,  32624, 50354, 54993, 33080, 41606,
    52637, 18027, 8151,  39341, 25764, 19780, 27526, 43389, 16187, 9067,  40527, 53696, 10730,
    62141, 18560, 53565, 44090, 2337,  56725, 53313, 6772,  46483, 6592,  62552, 49129, 676,
    53144, 31319, 15347, 28028, 32580, 47147, 7616,  35022, 8419,  3584,  25263, 16971, 32790,
    40318, 45589, 41796, 22377, 43525, 12335, 35727, 43923, 1279,  6635,  45613, 2518,  26142,
    35717, 62103, 7072,  25990, 40604, 33826, 9834,  63557, 2708,  18139, 52823, 63555, 51324,
    24023, 25643, 26312, 19765, 14471, 27838, 6583,  39992, 41354, 41439, 6480,  21161, 54918,
    12162, 40872, 32838, 52911, 62947, 23363, 11161, 31680, 29482, 34763, 21418, 38697, 6450,
    63807, 51481, 63764, 29160, 53462, 58334, 10144, 60208, 31437, 30023, 63300, 41712, 24746,
    47722, 3719,  55401, 7036,  43089, 22165, 30290, 41087, 48228, 22565, 6029,
};

const double Pi = 3.14159265358979323846;

// A straight line from (x0, y0) to (x1, y1) at position i.
double ramp(double i, double x0, double y0, double x1, double y1)
{
    // ramp(16, 0, 0, 32, 100) is 50; x0 must differ from x1.
    return y0 + (y1 - y0) * (i - x0) / (x1 - x0);
}

// Two pulses of 23 samples each, a bell curve peaking at 100 % on each centre.
double pulses(std::size_t i, int firstCentre, int secondCentre)
{
    // Only k from -11 to 11 counts, 23 samples per centre; at k = 11 the value is 100 *
    // exp(-9.68), under 0.01 %. The first centre within reach wins.
    for (int centre : {firstCentre, secondCentre}) {
        const int k = int(i) - centre;
        if (k >= -11 && k <= 11)
            return 100 * std::exp(-double(k * k) / 12.5);
    }
    return 0;
}

// The built-in waveform of a table in percent at sample i (x = i / 127).
double defaultPercent(std::uint32_t id, std::size_t i, double x)
{
    const double s = double(i);
    // Ids 1 to 16 have curves; id 0, the random id and any other give a flat 0. The triangle at i
    // = 64 is ramp(64, 32, 100, 96, -100) = 0; the sawtooth jumps from 100 at 63 to -100 at 64.
    switch (id) {
    case 1: // square
        return i >= 1 && i <= 64 ? 100 : 0;
    case 2: // bipolar triangle
        if (i <= 32)
            return ramp(s, 0, 0, 32, 100);
        if (i <= 96)
            return ramp(s, 32, 100, 96, -100);
        return ramp(s, 96, -100, 127, 0);
    case 3: // bipolar sawtooth
        return i <= 63 ? ramp(s, 0, 0, 63, 100) : ramp(s, 64, -100, 127, 0);
    case 4: return 100 * std::sin(2 * Pi * x);
    case 5: return 100 * std::cos(2 * Pi * x);
    case 6: return 100 * std::sin(4 * Pi * x);
    case 7: // trapezoids between 0 and 200 %
        if (i <= 21 || i >= 106)
            return 0;
        if (i <= 43)
            return ramp(s, 21, 0, 43, 200);
        return i <= 84 ? 200 : ramp(s, 84, 200, 106, 0);
    case 8:
        if (i <= 22)
            return ramp(s, 0, 200, 22, 0);
        if (i <= 63)
            return 0;
        return i <= 85 ? ramp(s, 63, 0, 85, 200) : 200;
    case 9:
        if (i <= 42)
            return 200;
        if (i <= 64)
            return ramp(s, 42, 200, 64, 0);
        return i <= 106 ? 0 : ramp(s, 106, 0, 127, 200);
    case 10: return pulses(i, 12, 74);
    case 11: return pulses(i, 27, 61);
    case 12: return pulses(i, 37, 104);
    case 13: // unipolar triangle
        return i <= 64 ? ramp(s, 0, 0, 64, 100) : ramp(s, 64, 100, 127, 0);
    case 14: return 100 * std::sin(Pi * x);
    case 15: return 100 * x;
    case 16: return 100 * std::sin(Pi * x) * std::sin(Pi * x);
    default: return 0;
    }
}

bool readsAsDamagedRandomTable(const InStream &in)
{
    // Versions before 112 and 120 to 124 could write the random table with negative values.
    const bool suspectVersion = in.version < 112 || (in.version >= 120 && in.version <= 124);
    // Both the version and the stream's out-of-band value 0 must match; a suspect table read under
    // any other value is kept as read.
    return suspectVersion && in.getOOBData(0).toUInt() == FxTable::RandomTable;
}

} // namespace

FxTable FxTable::makeDefault(std::uint32_t id)
{
    FxTable table;
    // Ids from DefaultCount up get an empty default table.
    if (id >= DefaultCount)
        return table;
    if (id < std::size(DefaultNames))
        table.name = QCoreApplication::translate("Effect shape name", DefaultNames[id]);
    if (id == RandomTable) {
        table.samples = RandomSamples;
    } else {
        table.samples = CurveTables::sampled(
            [id](std::size_t i, double x) { return defaultPercent(id, i, x); });
    }
    return table;
}

void FxTable::initialiseDefaults(std::uint32_t dbId)
{
    CurveTables::addMissingDefaults<FxTable>(dbId);
}

std::int32_t FxTable::lookup(std::uint32_t amplitude, std::int32_t phase) const
{
    const std::int64_t sample = CurveTables::interpolated(samples, phase);
    // A 16.16 sample times a 16.16 amplitude is a 32.32 product; adding 0x8000 rounds and the
    // shift returns it to 16.16. Sample 0x8000 (0.5) at amplitude 0x20000 (2.0) gives 0x100000000
    // + 0x8000, shifted to 0x10000 (1.0).
    return static_cast<std::int32_t>((sample * amplitude + 0x8000) >> 16);
}

std::int32_t FxTable::rawLookup(std::int32_t amplitude, std::int32_t phase) const
{
    // Same rounding as lookup; the amplitude is signed, so a negative amplitude negates the
    // result.
    const std::int64_t sample = CurveTables::nearestBelow(samples, phase);
    return static_cast<std::int32_t>((sample * amplitude + 0x8000) >> 16);
}

bool FxTable::operator==(const FxTable &other) const
{
    return name == other.name && samples == other.samples;
}

void FxTable::load(InStream &in)
{
    in >> name;
    CurveTables::loadSamples(in, samples);
    // Replaced only when the table is suspect and holds at least one negative sample; a table with
    // none is kept.
    if (readsAsDamagedRandomTable(in)
        && std::any_of(samples.begin(), samples.end(), [](std::int32_t s) { return s < 0; }))
        samples = RandomSamples;
}

void FxTable::save(OutStream &out) const
{
    out << name;
    // Same order as load reads: name, then samples.
    CurveTables::saveSamples(out, samples);
}
