#pragma once

#include <cstdint>

// Conversions between red, green and blue and hue, saturation and intensity in the
// hexagonal hue model: intensity is the largest component, saturation how far the
// smallest one falls below it. The 8-bit pair feeds colour effects, scripts and stored
// presets, so each rounding step in it is deliberate and must not change.

// 8-bit components (above 255 counts as 255) to fixed point with 65536 as one whole.
// The hue comes out in 0..65536 inclusive, 65536 being red again.
void rgbToHsi(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t &hue,
              std::uint32_t &saturation, std::uint32_t &intensity);

// Fixed point (65536 = 1.0; only the low 16 bits of the hue count) to 8-bit components.
void hsiToRgb(std::uint32_t hue, std::uint32_t saturation, std::uint32_t intensity,
              std::uint32_t &red, std::uint32_t &green, std::uint32_t &blue);

// Floating point, every value 0.0..1.0; the hue wraps (1.25 equals 0.25).
void rgbToHsi(float red, float green, float blue, float &hue, float &saturation, float &intensity);
void hsiToRgb(float hue, float saturation, float intensity, float &red, float &green, float &blue);

// 16-bit component resolution: components and results 0..65536.
void rgbToHsi_res16(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t &hue,
                    std::uint32_t &saturation, std::uint32_t &intensity);
void hsiToRgb_res16(std::uint32_t hue, std::uint32_t saturation, std::uint32_t intensity,
                    std::uint32_t &red, std::uint32_t &green, std::uint32_t &blue);

// 8-bit components to hue, saturation and intensity with 1048576 (0x100000) as 1.0.
void rgbTohsi20(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t &hue,
                std::uint32_t &saturation, std::uint32_t &intensity);
