#pragma once

// What a custom-preset script sees besides the standard libraries: the colour and gradient
// modules, the property function and the helper functions, and the map through which
// property finds the builder whose chunk is running.

#include <cstdint>

#include <QByteArray>

#include "programming/custom_preset.h"

struct lua_State;
struct RGBData;

namespace ScriptEnvironment {

constexpr const char *ColourMetatable = "QuorvelLua.colour";
constexpr const char *GradientMetatable = "QuorvelLua.gradient";
constexpr const char *ContourMetatable = "QuorvelLua.contour";

// While a builder runs its chunk for the first time, property reads and writes its property
// set through this process-wide map (locked: builders run on several threads). The state is
// the one newState made.
void registerBuilderForState(lua_State *state, CustomPreset::Properties *properties,
                             bool declaring);
void unregisterBuilderForState(lua_State *state);

int luaopen_colour(lua_State *state);
int luaopen_gradient(lua_State *state);
// The contour module; the script environment does not load it, so scripts cannot use it.
int luaopen_contour(lua_State *state);

// The colour value at index, or null when the value is not a colour.
const RGBData *toColour(lua_State *state, int index);

// Whether the script defines a global function pixel.
bool hasPixelFunction(lua_State *state);
// One protected call of pixel(frame, x, y). Its colour, or its three numbers truncated and
// clamped to 0..255, go to rgb; false, with rgb black and the error's text, when it fails.
bool callPixel(lua_State *state, std::uint32_t frame, std::uint32_t x, std::uint32_t y,
               std::uint8_t rgb[3], QByteArray *error);

} // namespace ScriptEnvironment
