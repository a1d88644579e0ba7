#pragma once

#include <cstdint>

// The kinds of timeline element. Each type with a parameter record is listed with it in
// TimelineElParameters; a number outside this list (from a damaged file) is kept as it is.
enum class TimelineElType : std::int32_t {
    None = -1,
    LegacyColour = 0, // loads as ColourPreset
    ColourFan = 1,
    RandomColour = 2,
    Rainbow = 3,
    Strobe = 4,
    Sparkle = 5,
    ColourChase = 6,
    ColourOnColour = 7,
    IntensityPreset = 8,
    Flicker = 9,
    HueFade = 10,
    ColourPreset = 11,
    Burst = 12,
    Crossfade = 13,
    ScenePreset = 100,
    MediaPreset = 200,
    Rainbow2D = 201,
    Gradient2D = 202,
    Starfield = 203,
    ColourOnColour2D = 204,
    LiveVideo = 205,
    Script2D = 206,
    PerlinNoise = 207,
    Text = 208,
    ColourChase2D = 209,
    Particle = 210,
    Fireflies = 211,
    Nebula = 212,
    Bubbles = 213,
    Tiles = 214,
    Cells = 215,
    Bokeh = 216,
    Ripple = 217,
    Burst2D = 218,
    GradientMesh = 219,
    DaliSetDirect = 300,
    DaliRecallScene = 301,
    DaliSetColour = 302,
};

// The kinds of timeline row, by what their targets are.
enum class TimelineRowType : std::int32_t {
    GroupsRow = 0,           // fixtures, fixture elements and groups
    PixelMatrixRow = 1,      // pixel matrices
    SceneRow = 2,            // the scenes row
    DaliRow = 3,             // DALI interfaces, fixtures and groups
    PrimarySecondaryRow = 4, // a video controller and its primary and secondary outputs
    OverlayRow = 5,          // a video controller's overlays
};
