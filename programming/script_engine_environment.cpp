/*
 * Builds the Lua environment that custom preset scripts run in: colour, gradient and contour
 * values, property declarations, helper globals, and the calls into a script's pixel function. A
 * process-wide map behind a mutex ties each state to its builder's properties while the chunk's
 * first run lasts; property reads it to declare a value or fetch the stored one, then binds that
 * value as a global. Numbers from scripts pass through truncating and clamping helpers, so any
 * double, NaN and infinity included, gives a defined integer. hasPixelFunction and callPixel run
 * their work in protected calls, so a script error becomes a false result.
 */
#include "programming/script_engine_environment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <new>
#include <type_traits>

#include <QMutex>
#include <QMutexLocker>

#include "frelm_core/colour_space.h"
#include "programming/colour_gradient.h"
#include "programming/contour_generator.h"
#include "programming/lua_adapter.h"
#include "programming/lua_debugger.h"
#include "programming/rgb_data.h"
#include "programming/script_engine.h"

using CustomPresetValue = CustomPreset::PropertyValue;

namespace ScriptEnvironment {

namespace {

// ---- The builders whose chunks are running

struct ScriptContext
{
    // The builder's property set that property declares into or reads from, and which of the two
    // it does.
    CustomPreset::Properties *properties = nullptr;
    bool declaring = false;
};

struct ContextMap
{
    QMutex lock;
    std::map<lua_State *, ScriptContext> contexts;
};

ContextMap &contextMap()
{
    // A function-local static, built on first use, shared by every state and thread.
    static ContextMap map;
    return map;
}

bool findContext(lua_State *state, ScriptContext &context)
{
    ContextMap &map = contextMap();
    QMutexLocker locker(&map.lock);
    const auto found = map.contexts.find(state);
    if (found == map.contexts.end())
        return false;
    // The entry is copied out under the lock, so the caller reads its fields without holding the
    // lock.
    context = found->second;
    return true;
}

// ---- Numbers from scripts

// Toward zero, saturating at the ends of int32 (a script may hand over anything, infinity
// and not-a-number included).
std::int32_t truncated(double value)
{
    // Example: 3.9 gives 3, -3.9 gives -3, 1e12 gives 2147483647, minus infinity gives the int32
    // minimum, NaN gives 0.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Clamped to 0..255, then truncated.
std::uint8_t clampedByte(double value)
{
    // Example: 127.8 gives 127, -5 gives 0, 300 gives 255, NaN gives 0.
    if (std::isnan(value) || value <= 0.0)
        return 0;
    if (value >= 255.0)
        return 255;
    return static_cast<std::uint8_t>(value);
}

// A position 0..1 on the 16-bit scale of the gradients, in the scripts' single precision.
std::uint16_t gradientPosition(double position)
{
    // Narrowed to float first, then held to 0..1. Example: 0.5 gives 32767.5, truncated to 32767;
    // 2 is held at 1 and gives 65535.
    float clamped = static_cast<float>(position);
    if (std::isnan(clamped) || clamped < 0.0f)
        clamped = 0.0f;
    else if (clamped > 1.0f)
        clamped = 1.0f;
    return static_cast<std::uint16_t>(clamped * 65535.0f);
}

// The value at a position of the stack counted from the top: 0 the topmost. Where a script
// passed fewer values, the missing ones read as nothing.
int fromTop(lua_State *state, int depth, int count)
{
    // Index top minus (count minus 1) plus depth: depth 0 is the lowest of the last count values.
    // Example: count 3 with top 5 gives indices 3, 4 and 5; with top 1 the one value is at depth
    // 2, and depths 0 and 1 give 0.
    const int index = Lua::top(state) - (count - 1) + depth;
    return index >= 1 ? index : 0;
}

double numberAt(lua_State *state, int index)
{
    // Index 0 stands for a value that was not passed and reads as 0.
    return index >= 1 ? Lua::toNumber(state, index) : 0.0;
}

QByteArray withName(const char *format, const QByteArray &name)
{
    // Every %s in the format is replaced by the name, not only the first.
    QByteArray text(format);
    text.replace("%s", name);
    return text;
}

// ---- Colour values

RGBData scriptColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    // Script colours mark every component as given, with fourth 255 and fifth 128.
    return RGBData{red, green, blue, 255, 128, RGBData::AllComponents};
}

void pushColour(lua_State *state, const RGBData &colour)
{
    // Copy-built in Lua-owned memory; RGBData holds only bytes and needs no destructor, so the
    // colour metatable sets no finaliser.
    new (Lua::newUserdata(state, sizeof(RGBData))) RGBData(colour);
    Lua::setMetatable(state, ColourMetatable);
}

// The colour at index (0 for a value the script did not pass), else the argument error.
RGBData &checkColour(lua_State *state, int index, int argument)
{
    // Index 0 means an argument that was left out and counts as not a colour, without touching the
    // stack.
    auto *colour = index >= 1
                       ? static_cast<RGBData *>(Lua::testUserdata(state, index, ColourMetatable))
                       : nullptr;
    // Raising does not return here, so the dereference below is only reached with a colour.
    if (!colour)
        Lua::raiseArgumentError(state, argument, "'colour' expected");
    return *colour;
}

// colour.new(red, green, blue): the low 8 bits of each truncated number.
int colourNew(lua_State *state)
{
    std::uint8_t channels[3];
    for (int k = 0; k < 3; ++k)
        channels[k] = static_cast<std::uint8_t>(truncated(numberAt(state, fromTop(state, k, 3))));
    pushColour(state, scriptColour(channels[0], channels[1], channels[2]));
    return 1;
}

// colour.interpolate(a, b, t): a + (b - a) t in single precision, truncated and clamped.
int colourInterpolate(lua_State *state)
{
    // Positions come from fromTop, so the last three values passed are the ones used.
    const RGBData &a = checkColour(state, fromTop(state, 0, 3), 1);
    const RGBData &b = checkColour(state, fromTop(state, 1, 3), 2);
    const float t = static_cast<float>(numberAt(state, fromTop(state, 2, 3)));
    std::uint8_t channels[3];
    for (int k = 0; k < 3; ++k) {
        const float from = a.byte(k);
        const float to = b.byte(k);
        // Example: 100 to 200 at t 0.25 gives 125; at t 2 it gives 300, held at 255; a result
        // below 0 gives 0.
        channels[k] = clampedByte(std::trunc(from + (to - from) * t));
    }
    pushColour(state, scriptColour(channels[0], channels[1], channels[2]));
    return 1;
}

// The channel of c.red, c.green or c.blue: its index and its mask bit.
int channelOf(lua_State *state, const QByteArray &key, std::uint8_t &maskBit)
{
    if (key == "red") {
        maskBit = RGBData::RedBit;
        return 0;
    }
    if (key == "green") {
        maskBit = RGBData::GreenBit;
        return 1;
    }
    if (key == "blue") {
        maskBit = RGBData::BlueBit;
        return 2;
    }
    // raiseError does not return, so nothing is returned after it.
    Lua::raiseError(state, withName("'%s' is not a property of 'colour'", key));
}

int colourIndex(lua_State *state)
{
    const RGBData &colour = checkColour(state, 1, 1);
    std::uint8_t maskBit = 0;
    const int channel = channelOf(state, Lua::checkString(state, 2), maskBit);
    // Reads ignore the mask bit.
    Lua::pushNumber(state, colour.byte(channel));
    return 1;
}

int colourNewIndex(lua_State *state)
{
    RGBData &colour = checkColour(state, 1, 1);
    std::uint8_t maskBit = 0;
    const int channel = channelOf(state, Lua::checkString(state, 2), maskBit);
    // A write clamps the number to 0..255, unlike colour.new, which keeps the low 8 bits, and sets
    // that channel's mask bit.
    colour.byte(channel) = clampedByte(Lua::toNumber(state, 3));
    colour.mask |= maskBit;
    return 0;
}

// ---- Gradient values

// A gradient built in place in its userdata. Its finaliser destroys it; the mark keeps a
// value that was finalised from ever being used again.
struct GradientValue
{
    // Cleared by the finaliser, so checkGradient and a second __gc refuse a value whose gradient
    // has been destroyed.
    bool alive = true;
    ColourGradient gradient;
};

void pushGradient(lua_State *state, const ColourGradient &gradient)
{
    // The finaliser is in place before the copy can allocate, so whatever the copy takes is
    // given back even when it fails half-way.
    auto *value = new (Lua::newUserdata(state, sizeof(GradientValue))) GradientValue;
    Lua::setMetatable(state, GradientMetatable);
    // Copied in only after the userdata holds a valid default-built value with its __gc attached.
    value->gradient = gradient;
}

ColourGradient &checkGradient(lua_State *state, int index)
{
    auto *value = static_cast<GradientValue *>(Lua::testUserdata(state, index, GradientMetatable));
    // A value that was already finalised is refused like one of another type.
    if (!value || !value->alive)
        Lua::raiseArgumentError(state, index, "'gradient' expected");
    return value->gradient;
}

int gradientCollect(lua_State *state)
{
    auto *value = static_cast<GradientValue *>(Lua::testUserdata(state, 1, GradientMetatable));
    if (value && value->alive) {
        value->alive = false;
        // Destroyed in place because the memory belongs to Lua, which frees it after __gc returns.
        value->gradient.~ColourGradient();
    }
    return 0;
}

// gradient.new(a, b): a at the start, b at the end.
int gradientNew(lua_State *state)
{
    // Uses argument indices 1 and 2 directly, unlike colour.new and colour.interpolate, which
    // count from the top.
    const RGBData &start = checkColour(state, 1, 1);
    const RGBData &end = checkColour(state, 2, 2);
    ColourGradient gradient;
    // 0 and 65535 are the two ends of the 16-bit position scale.
    gradient.addPoint(0, start);
    gradient.addPoint(65535, end);
    pushGradient(state, gradient);
    return 1;
}

// g:add_point(position, colour)
int gradientAddPoint(lua_State *state)
{
    ColourGradient &gradient = checkGradient(state, 1);
    // Clamped to 0..1 before scaling, so add_point(1.5, c) puts the point at 65535.
    const std::uint16_t position = gradientPosition(Lua::toNumber(state, 2));
    const RGBData &colour = checkColour(state, 3, 3);
    gradient.addPoint(position, colour);
    return 0;
}

// g:lookup(position) -> colour
int gradientLookup(lua_State *state)
{
    const ColourGradient &gradient = checkGradient(state, 1);
    const RGBData found = gradient.lookup(gradientPosition(Lua::toNumber(state, 2)), false);
    // Only red, green and blue are taken from the lookup, and they come back as a fresh colour
    // with every component marked given.
    pushColour(state, scriptColour(found.red, found.green, found.blue));
    return 1;
}

// ---- Contour values

// A generator is a plain value: built in place, it needs no finaliser.
static_assert(std::is_trivially_destructible<ContourGenerator>::value,
              "contour values are left to Lua's collector without a finaliser");

// Argument index as a number, or the default when the script left it out.
double numberOr(lua_State *state, int index, double fallback)
{
    // Both an absent argument and nil take the fallback; any other type goes through toNumber.
    const Lua::Type type = Lua::type(state, index);
    return type == Lua::Type::None || type == Lua::Type::Nil ? fallback
                                                             : Lua::toNumber(state, index);
}

// A repeat count given in whole repeats, as the 16.16 value the contours keep.
std::uint32_t repeatCountOf(double repeats)
{
    // Example: 2.5 repeats give 163840 (0x28000); 0 or less, and NaN, give 0; 65536 repeats or
    // more saturate at the uint32 maximum.
    const double fixed = repeats * 65536.0;
    if (std::isnan(fixed) || fixed <= 0.0)
        return 0;
    if (fixed >= 4294967295.0)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(fixed);
}

// The contour of the type over the width and height that the first two arguments give, its
// fields set by fill from the arguments after them.
template <class Fill>
int pushContour(lua_State *state, std::uint16_t type, Fill fill)
{
    // Arguments 1 and 2 for every contour kind; negative and NaN sizes become 0.
    const auto width = static_cast<unsigned>(std::max(0, truncated(Lua::toNumber(state, 1))));
    const auto height = static_cast<unsigned>(std::max(0, truncated(Lua::toNumber(state, 2))));
    ContourParameters parameters;
    parameters.type = type;
    // Defaults before fill: no angle or twist, and sawtooth repeat once, as 0x10000 is 1.0 in
    // 16.16.
    parameters.angle = 0;
    parameters.twist = 0;
    parameters.repeat = ContourRepeatSawtooth;
    parameters.repeatCount = 0x10000;
    fill(parameters);
    // Placement-built in Lua memory with no __gc, which the static_assert above allows.
    new (Lua::newUserdata(state, sizeof(ContourGenerator)))
        ContourGenerator(parameters, width, height);
    Lua::setMetatable(state, ContourMetatable);
    return 1;
}

// The angle, the repeat style and the repeat count from argument `first` on.
void takeAngleAndRepeat(lua_State *state, int first, ContourParameters &parameters)
{
    // Truncated, then cut to 16 bits: an angle of 70000 becomes 4464.
    parameters.angle = static_cast<std::uint16_t>(truncated(numberOr(state, first, 0)));
    parameters.repeat =
        static_cast<std::uint16_t>(truncated(numberOr(state, first + 1, ContourRepeatSawtooth)));
    parameters.repeatCount = repeatCountOf(numberOr(state, first + 2, 1.0));
}

// contour.linear(width, height [, angle, repeat, count])
int contourLinear(lua_State *state)
{
    return pushContour(state, ContourLinear,
                       [&](ContourParameters &p) { takeAngleAndRepeat(state, 3, p); });
}

// contour.bilinear(width, height [, angle, repeat, count])
int contourBilinear(lua_State *state)
{
    return pushContour(state, ContourBilinear,
                       [&](ContourParameters &p) { takeAngleAndRepeat(state, 3, p); });
}

// contour.radial(width, height [, repeat, count]): no repeat unless asked for.
int contourRadial(lua_State *state)
{
    return pushContour(state, ContourRadial, [&](ContourParameters &p) {
        // Radial defaults to ContourRepeatNone where the other repeating kinds default to
        // sawtooth.
        p.repeat = static_cast<std::uint16_t>(truncated(numberOr(state, 3, ContourRepeatNone)));
        p.repeatCount = repeatCountOf(numberOr(state, 4, 1.0));
    });
}

// contour.conical(width, height [, angle, twist, repeat, count])
int contourConical(lua_State *state)
{
    return pushContour(state, ContourConical, [&](ContourParameters &p) {
        p.angle = static_cast<std::uint16_t>(truncated(numberOr(state, 3, 0)));
        // Twist is the only field cast to a signed 16-bit value.
        p.twist = static_cast<std::int16_t>(truncated(numberOr(state, 4, 0)));
        p.repeat = static_cast<std::uint16_t>(truncated(numberOr(state, 5, ContourRepeatSawtooth)));
        p.repeatCount = repeatCountOf(numberOr(state, 6, 1.0));
    });
}

// contour.square(width, height [, repeat, count])
int contourSquare(lua_State *state)
{
    return pushContour(state, ContourSquare, [&](ContourParameters &p) {
        p.repeat = static_cast<std::uint16_t>(truncated(numberOr(state, 3, ContourRepeatSawtooth)));
        p.repeatCount = repeatCountOf(numberOr(state, 4, 1.0));
    });
}

// contour.perlin_noise(width, height [, seed, x scale, y scale, octaves])
int contourPerlinNoise(lua_State *state)
{
    return pushContour(state, ContourPerlinNoise, [&](ContourParameters &p) {
        p.seed = static_cast<std::uint16_t>(truncated(numberOr(state, 3, 1)));
        p.xScale = static_cast<std::uint16_t>(truncated(numberOr(state, 4, 1)));
        p.yScale = static_cast<std::uint16_t>(truncated(numberOr(state, 5, 1)));
        p.octaves = static_cast<std::uint16_t>(truncated(numberOr(state, 6, 1)));
    });
}

// k:lookup(x, y, t) -> number
int contourLookup(lua_State *state)
{
    auto *generator =
        static_cast<const ContourGenerator *>(Lua::testUserdata(state, 1, ContourMetatable));
    if (!generator)
        Lua::raiseArgumentError(state, 1, "'contour' expected");
    const auto x = static_cast<unsigned>(truncated(Lua::toNumber(state, 2)));
    const auto y = static_cast<unsigned>(truncated(Lua::toNumber(state, 3)));
    // The time argument goes to lookup as a double, without truncation.
    Lua::pushNumber(state, generator->lookup(x, y, Lua::toNumber(state, 4)));
    return 1;
}

// Scripts cannot reach a metatable (and so cannot call a finaliser by hand).
void lockMetatable(lua_State *state)
{
    // Expects the metatable on top of the stack; with false pushed above it the metatable is at
    // -2. A __metatable field makes getmetatable return false and setmetatable fail.
    Lua::pushBoolean(state, false);
    Lua::setField(state, -2, "__metatable");
}

// ---- Global functions

// property(name, type, default..., limits...)
CustomPresetValue declaredValue(lua_State *state, int argumentCount, int type,
                                const QByteArray &name)
{
    // fail raises and does not return, so each check below stops at the first problem.
    const auto fail = [&](const char *format) { Lua::raiseError(state, withName(format, name)); };
    const auto requireDefault = [&] {
        // Two arguments or fewer means only a name and a type were given.
        if (argumentCount <= 2)
            fail("Missing default for property %s");
    };
    // An argument beyond the count takes the fallback; one that is present but not a number fails,
    // nil included.
    const auto optionalNumber = [&](int index, const char *wrongType, double fallback) {
        if (argumentCount < index)
            return fallback;
        if (!Lua::isNumber(state, index))
            fail(wrongType);
        return Lua::toNumber(state, index);
    };

    switch (type) {
    case CustomPreset::BOOLEAN:
        // BOOLEAN skips requireDefault: a missing default has type None, fails this test and gets
        // the wrong-type message.
        if (Lua::type(state, 3) != Lua::Type::Boolean)
            fail("Default value for property %s is wrong type");
        return CustomPresetValue::makeBoolean(Lua::toBoolean(state, 3));
    case CustomPreset::INTEGER:
    case CustomPreset::FLOAT: {
        requireDefault();
        if (!Lua::isNumber(state, 3))
            fail("Default value for property %s is wrong type, expected number");
        const bool isInteger = type == CustomPreset::INTEGER;
        const double infinity = std::numeric_limits<double>::infinity();
        const double value = Lua::toNumber(state, 3);
        // Integers default to the int32 range, floats to minus and plus infinity.
        const double minimum =
            optionalNumber(4, "Minimum value for property %s is wrong type, expected number",
                           isInteger ? -2147483648.0 : -infinity);
        const double maximum =
            optionalNumber(5, "Maximum value for property %s is wrong type, expected number",
                           isInteger ? 2147483647.0 : infinity);
        CustomPresetValue declared;
        if (isInteger) {
            const double step =
                optionalNumber(6, "Step value for property %s is wrong type, expected number", 1.0);
            // Default and limits are truncated before they are compared: property("n", INTEGER,
            // 10.5, 0, 10) is accepted as 10.
            declared = CustomPresetValue::makeInteger(truncated(value), truncated(minimum),
                                                      truncated(maximum), truncated(step));
            if (declared.intValue < declared.intMinimum)
                fail("Default value for property %s is less than minimum");
            if (declared.intValue > declared.intMaximum)
                fail("Default value for property %s is greater than maximum");
        } else {
            const double resolution = optionalNumber(
                6, "Resolution value for property %s is wrong type, expected number", 2.0);
            // A negative resolution fails; any other value is truncated and then cast to a byte.
            if (resolution < 0.0)
                fail("Resolution value for property %s must be not be negative");
            declared = CustomPresetValue::makeFloat(
                value, minimum, maximum, static_cast<std::uint8_t>(truncated(resolution)));
            // Float limits are compared against the untruncated default.
            if (value < minimum)
                fail("Default value for property %s is less than minimum");
            if (value > maximum)
                fail("Default value for property %s is greater than maximum");
        }
        return declared;
    }
    case CustomPreset::COLOUR:
        requireDefault();
        // Exactly three numbers after name and type: five arguments in all, no more and no fewer.
        if (argumentCount != 5 || !Lua::isNumber(state, 3) || !Lua::isNumber(state, 4)
            || !Lua::isNumber(state, 5))
            fail("Default value for property %s should be 3 numbers (red, green, blue)");
        return CustomPresetValue::makeColour(clampedByte(Lua::toNumber(state, 3)),
                                             clampedByte(Lua::toNumber(state, 4)),
                                             clampedByte(Lua::toNumber(state, 5)));
    case CustomPreset::GRADIENT: {
        requireDefault();
        // After name and type, arguments come in groups of four: position, red, green, blue.
        // Example: 10 arguments give two points, from arguments 3 to 6 and 7 to 10.
        if ((argumentCount - 2) % 4 != 0)
            fail("Default value for property %s is malformed");
        ColourGradient gradient;
        for (int group = 3; group + 3 <= argumentCount; group += 4) {
            for (int k = 0; k < 4; ++k) {
                if (!Lua::isNumber(state, group + k))
                    fail("Default value for property %s is malformed");
            }
            gradient.addPoint(gradientPosition(Lua::toNumber(state, group)),
                              scriptColour(clampedByte(Lua::toNumber(state, group + 1)),
                                           clampedByte(Lua::toNumber(state, group + 2)),
                                           clampedByte(Lua::toNumber(state, group + 3))));
        }
        return CustomPresetValue::makeGradient(gradient);
    }
    default: fail("Invalid type for property '%s'");
    }
    return CustomPresetValue();
}

void pushPropertyValue(lua_State *state, const CustomPresetValue &value)
{
    switch (value.type) {
    case CustomPreset::BOOLEAN: Lua::pushBoolean(state, value.boolValue); break;
    case CustomPreset::INTEGER: Lua::pushNumber(state, value.intValue); break;
    case CustomPreset::FLOAT: Lua::pushNumber(state, value.floatValue); break;
    case CustomPreset::COLOUR:
        pushColour(state, scriptColour(value.red, value.green, value.blue));
        break;
    case CustomPreset::GRADIENT:
        // A value that holds no gradient pushes an empty one.
        pushGradient(state, value.gradient ? *value.gradient : ColourGradient());
        break;
    default: Lua::pushNil(state); break;
    }
}

int property(lua_State *state)
{
    // Taken before anything is pushed, so it counts only the script's own arguments.
    const int argumentCount = Lua::top(state);
    const QByteArray name = Lua::checkString(state, 1);
    if (name.contains(' '))
        Lua::raiseError(state, withName("Property names must not contain spaces: '%s'", name));
    const int type = truncated(Lua::toNumber(state, 2));

    ScriptContext context;
    // Keyed by the main thread, so a declaration from a coroutine finds the builder that started
    // the chunk; outside the chunk's first run there is no entry and this raises.
    if (!findContext(Lua::mainThread(state), context))
        Lua::raiseError(state, "Properties can only be declared while the script starts");
    CustomPreset::Properties::Map &values = context.properties->values;
    const QString key = QString::fromUtf8(name);
    auto found = values.find(key);

    if (context.declaring) {
        if (found != values.end())
            Lua::raiseError(state, withName("Duplicate property name found: %s", name));
        CustomPresetValue declared = declaredValue(state, argumentCount, type, name);
        // Declaration order: the first property gets index 0, the next 1.
        declared.index = static_cast<std::uint16_t>(values.size());
        found = values.emplace(key, std::move(declared)).first;
    } else if (found == values.end()) {
        Lua::raiseError(state, withName("Missing value for property %s", name));
    } else if (found->second.type != type) {
        // A value set that was not brought into line with the script (a damaged project).
        Lua::raiseError(state, withName("Value for property %s has the wrong type", name));
    }

    // Clears the arguments, then binds the value as the global named after the property; property
    // itself returns nothing, so property("speed", FLOAT, 1) leaves the global speed at 1.
    Lua::setTop(state, 0);
    pushPropertyValue(state, found->second);
    Lua::setGlobal(state, name.constData());
    return 0;
}

// dist(x1, y1, x2, y2): differences in single precision, the rest in double.
int dist(lua_State *state)
{
    // Each coordinate is narrowed to float before subtracting, and the square root is taken in
    // double: dist(0, 0, 3, 4) gives 5.
    const float dx =
        static_cast<float>(Lua::toNumber(state, 3)) - static_cast<float>(Lua::toNumber(state, 1));
    const float dy =
        static_cast<float>(Lua::toNumber(state, 4)) - static_cast<float>(Lua::toNumber(state, 2));
    Lua::pushNumber(state, std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    return 1;
}

std::int32_t integerGlobal(lua_State *state, const char *name)
{
    Lua::getGlobal(state, name);
    const std::int32_t value = truncated(Lua::toNumber(state, -1));
    // setTop -2 pops the global that was read.
    Lua::setTop(state, -2);
    return value;
}

// dist_from_center(x, y): from the pixel's centre to the centre of the matrix.
int distFromCenter(lua_State *state)
{
    const float x = static_cast<float>(Lua::toNumber(state, 1));
    const float y = static_cast<float>(Lua::toNumber(state, 2));
    // Centres are halved as integers: width 5 gives centre 2, and pixel 2, whose centre is 2.5,
    // lies 0.5 from it.
    const std::int32_t centreX = integerGlobal(state, "width") / 2;
    const std::int32_t centreY = integerGlobal(state, "height") / 2;
    const float dx = x + 0.5f - static_cast<float>(centreX);
    const float dy = y + 0.5f - static_cast<float>(centreY);
    Lua::pushNumber(state, std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    return 1;
}

std::uint32_t byteArgument(lua_State *state, int index)
{
    const std::int32_t value = truncated(Lua::toNumber(state, index));
    // Negatives become 0; values above 255 pass through unchanged.
    return value < 0 ? 0u : static_cast<std::uint32_t>(value);
}

constexpr double Pi = 3.14159265358979323846;

// rgb_to_hsi(red, green, blue) -> hue in radians, saturation, intensity
int rgbToHsiFunction(lua_State *state)
{
    std::uint32_t hue = 0;
    std::uint32_t saturation = 0;
    std::uint32_t intensity = 0;
    rgbToHsi(byteArgument(state, 1), byteArgument(state, 2), byteArgument(state, 3), hue,
             saturation, intensity);
    // Hue is in 65536ths of a turn, scaled here to radians, and the other two become fractions.
    // Example: hue 16384 gives pi/2.
    Lua::pushNumber(state, hue * 2.0 * Pi / 65536.0);
    Lua::pushNumber(state, saturation / 65536.0);
    Lua::pushNumber(state, intensity / 65536.0);
    return 3;
}

// A fraction in 16-bit fixed point; outside 0..1 it is held at the ends, where the
// conversion's results stay colours.
std::uint32_t fixedFraction(double value)
{
    // Example: 0.5 gives 32768; 1.5 is held at 65536 and -0.2 at 0.
    const std::int32_t fixed = truncated(static_cast<float>(value) * 65536.0f);
    return fixed < 0 ? 0u : std::min<std::uint32_t>(static_cast<std::uint32_t>(fixed), 65536u);
}

// hsi_to_rgb(hue in radians, saturation, intensity) -> red, green, blue
int hsiToRgbFunction(lua_State *state)
{
    // The hue wraps, so a negative turn keeps its place modulo one turn.
    const std::int32_t hue =
        truncated(static_cast<float>(Lua::toNumber(state, 1)) * 65536.0f / 6.2831855f);
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    hsiToRgb(static_cast<std::uint32_t>(hue), fixedFraction(Lua::toNumber(state, 2)),
             fixedFraction(Lua::toNumber(state, 3)), red, green, blue);
    Lua::pushNumber(state, red);
    Lua::pushNumber(state, green);
    Lua::pushNumber(state, blue);
    return 3;
}

// print(...): the topmost value to the debugger's output.
int print(lua_State *state)
{
    LuaDebugger *debugger = LuaDebugger::get(Lua::mainThread(state));
    QByteArray text;
    // Only the topmost argument is printed, so print(a, b) shows b; nothing is printed without a
    // debugger, without arguments, or when the value cannot be turned into bytes.
    if (debugger && Lua::top(state) > 0 && Lua::toBytes(state, -1, text))
        debugger->output(QString::fromUtf8(text));
    return 0;
}

struct PixelCall
{
    std::uint32_t frame;
    std::uint32_t x;
    std::uint32_t y;
    std::uint8_t *rgb;
};

int callPixelBody(lua_State *state)
{
    const PixelCall &request = *static_cast<PixelCall *>(Lua::context(state));
    Lua::getGlobal(state, "pixel");
    Lua::pushNumber(state, request.frame);
    Lua::pushNumber(state, request.x);
    Lua::pushNumber(state, request.y);
    // Three results are asked for and read at indices 1 to 3.
    Lua::call(state, 3, 3);
    // A first result that is userdata but not a colour leaves the pixel black; otherwise three
    // numbers are truncated and clamped, so 300, -4 and 12.7 give 255, 0 and 12.
    if (Lua::isUserdata(state, 1)) {
        const RGBData *colour = toColour(state, 1);
        if (colour) {
            request.rgb[0] = colour->red;
            request.rgb[1] = colour->green;
            request.rgb[2] = colour->blue;
        }
        return 0;
    }
    for (int k = 0; k < 3; ++k)
        request.rgb[k] = clampedByte(std::trunc(Lua::toNumber(state, k + 1)));
    return 0;
}

int findPixelFunction(lua_State *state)
{
    *static_cast<bool *>(Lua::context(state)) =
        Lua::getGlobal(state, "pixel") == Lua::Type::Function;
    return 0;
}

} // namespace

bool hasPixelFunction(lua_State *state)
{
    bool found = false;
    // False both when the protected call fails and when pixel is not a function.
    return Lua::protectedCall(state, findPixelFunction, &found) && found;
}

bool callPixel(lua_State *state, std::uint32_t frame, std::uint32_t x, std::uint32_t y,
               std::uint8_t rgb[3], QByteArray *error)
{
    rgb[0] = rgb[1] = rgb[2] = 0;
    PixelCall request{frame, x, y, rgb};
    if (Lua::protectedCall(state, callPixelBody, &request, error))
        return true;
    // Zeroed again after a failure, so the caller never sees part of a colour.
    rgb[0] = rgb[1] = rgb[2] = 0; // a failing script leaves its pixel black
    return false;
}

void registerBuilderForState(lua_State *state, CustomPreset::Properties *properties, bool declaring)
{
    ContextMap &map = contextMap();
    QMutexLocker locker(&map.lock);
    // A second registration for the same state replaces the first.
    map.contexts[state] = ScriptContext{properties, declaring};
}

void unregisterBuilderForState(lua_State *state)
{
    ContextMap &map = contextMap();
    QMutexLocker locker(&map.lock);
    map.contexts.erase(state);
}

int luaopen_colour(lua_State *state)
{
    Lua::checkVersion(state);
    static const Lua::FunctionEntry functions[] = {
        {"new", colourNew},
        {"interpolate", colourInterpolate},
        {nullptr, nullptr},
    };
    // Module table with new and interpolate; the colour metatable gets __index and __newindex for
    // c.red, c.green and c.blue, then is popped so the module table is the one result.
    Lua::newTable(state, 0, 2);
    Lua::setFunctions(state, functions);
    Lua::newMetatable(state, ColourMetatable);
    Lua::pushFunction(state, colourIndex);
    Lua::setField(state, -2, "__index");
    Lua::pushFunction(state, colourNewIndex);
    Lua::setField(state, -2, "__newindex");
    lockMetatable(state);
    Lua::setTop(state, -2);
    return 1;
}

int luaopen_gradient(lua_State *state)
{
    Lua::checkVersion(state);
    static const Lua::FunctionEntry functions[] = {
        {"new", gradientNew},
        {nullptr, nullptr},
    };
    static const Lua::FunctionEntry methods[] = {
        {"add_point", gradientAddPoint},
        {"lookup", gradientLookup},
        {nullptr, nullptr},
    };
    Lua::newTable(state, 0, 1);
    Lua::setFunctions(state, functions);
    // The methods table becomes __index, so g:add_point and g:lookup resolve through the
    // metatable, and __gc destroys the gradient.
    Lua::newMetatable(state, GradientMetatable);
    Lua::newTable(state, 0, 2);
    Lua::setFunctions(state, methods);
    Lua::setField(state, -2, "__index");
    Lua::pushFunction(state, gradientCollect);
    Lua::setField(state, -2, "__gc");
    lockMetatable(state);
    Lua::setTop(state, -2);
    return 1;
}

int luaopen_contour(lua_State *state)
{
    Lua::checkVersion(state);
    static const Lua::FunctionEntry functions[] = {
        {"linear", contourLinear}, {"bilinear", contourBilinear},
        {"radial", contourRadial}, {"conical", contourConical},
        {"square", contourSquare}, {"perlin_noise", contourPerlinNoise},
        {nullptr, nullptr},
    };
    static const Lua::FunctionEntry methods[] = {
        {"lookup", contourLookup},
        {nullptr, nullptr},
    };
    Lua::newTable(state, 0, 6);
    Lua::setFunctions(state, functions);
    // The contour metatable gets a methods table for k:lookup and no __gc, as generators need
    // none.
    Lua::newMetatable(state, ContourMetatable);
    Lua::newTable(state, 0, 1);
    Lua::setFunctions(state, methods);
    Lua::setField(state, -2, "__index");
    lockMetatable(state);
    Lua::setTop(state, -2);
    return 1;
}

const RGBData *toColour(lua_State *state, int index)
{
    // Null when the value is not a colour; colours have no finaliser, so there is no live mark to
    // check.
    return static_cast<const RGBData *>(Lua::testUserdata(state, index, ColourMetatable));
}

} // namespace ScriptEnvironment

void CustomPresetBuilder::initialiseLua(lua_State *state)
{
    using namespace ScriptEnvironment;
    Lua::openSafeLibraries(state);
    Lua::requireModule(state, "colour", luaopen_colour, true);
    Lua::requireModule(state, "gradient", luaopen_gradient, true);

    static const struct
    {
        const char *name;
        int type;
    } types[] = {
        {"BOOLEAN", CustomPreset::BOOLEAN},   {"INTEGER", CustomPreset::INTEGER},
        {"FLOAT", CustomPreset::FLOAT},       {"COLOUR", CustomPreset::COLOUR},
        {"GRADIENT", CustomPreset::GRADIENT},
    };
    // Type numbers become globals, so scripts can write property("speed", FLOAT, 1).
    for (const auto &type : types) {
        Lua::pushNumber(state, type.type);
        Lua::setGlobal(state, type.name);
    }

    static const Lua::FunctionEntry functions[] = {
        {"property", property},
        {"dist", dist},
        {"dist_from_center", distFromCenter},
        {"rgb_to_hsi", rgbToHsiFunction},
        {"hsi_to_rgb", hsiToRgbFunction},
        {"print", print},
        {nullptr, nullptr},
    };
    // Walks the entries until the terminator with a null name.
    for (const Lua::FunctionEntry *entry = functions; entry->name; ++entry) {
        Lua::pushFunction(state, entry->function);
        Lua::setGlobal(state, entry->name);
    }
}
