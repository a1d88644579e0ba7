#pragma once

#include <atomic>
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "programming/custom_preset.h"

class QImage;
class LuaDebugger;
class TimelineFragment;
struct Script2DParameters;
struct lua_State;

// Compiles and runs the Lua script of a custom preset.
//
// A script runs its chunk once to declare its properties (property(name, type, default,
// limits...)) and defines a global function pixel(frame, x, y) that returns a colour or three
// numbers. compile turns the source into a binary chunk and learns the declarations; a builder
// on that chunk then renders: initialise runs the chunk once in a state of the builder's own,
// with the globals width, height and frames, and calcPixel calls pixel.
//
// Nothing here throws on a script fault: failures are results, and a builder with a debugger
// sends the reason to the debugger's output.
class CustomPresetBuilder
{
public:
    // chunk must outlive the builder.
    CustomPresetBuilder(const QByteArray &chunk, LuaDebugger *debugger);
    CustomPresetBuilder(const QByteArray &chunk, const CustomPreset::Properties &properties,
                        LuaDebugger *debugger);
    ~CustomPresetBuilder();
    CustomPresetBuilder(const CustomPresetBuilder &) = delete;
    CustomPresetBuilder &operator=(const CustomPresetBuilder &) = delete;

    // Compiles source into chunk and the properties it declares. False, with chunk and
    // properties empty, only when the source does not compile; a script that fails when run
    // or has no pixel function still compiles, with no properties.
    static bool compile(const QString &source, QByteArray &chunk,
                        CustomPreset::Properties &properties);

    // The script environment: the safe standard libraries, the colour and gradient modules,
    // the property type numbers and the global functions. Raises Lua errors (run it
    // protected).
    static void initialiseLua(lua_State *state);

    // Creates the builder's state and runs the chunk once: declaring collects the
    // declarations into the builder's properties, otherwise the script reads its values from
    // them. Only the first call on a builder can succeed.
    bool initialise(std::uint32_t frames, std::uint32_t width, std::uint32_t height,
                    bool declaring);
    // One call of pixel; false (and black) when it raises an error.
    bool calcPixel(std::uint32_t frame, std::uint32_t x, std::uint32_t y, std::uint8_t &red,
                   std::uint8_t &green, std::uint8_t &blue);

    // The declarations with their defaults; empty when the script cannot run.
    CustomPreset::Properties &getPropertyTemplate();
    // Renders one frame of a preview into every pixel of the image.
    bool getFrame(std::uint32_t frame, std::uint32_t frames, QImage &image);
    // Renders every frame of the pixel matrix's content pixels into the frame array (taken
    // for modification in the calling thread's transaction). True when the frame array
    // changed: rendered, or its valid frames moved to the new generation. False when its
    // frames were already current, when nothing could be rendered, and when the render was
    // cancelled (its frame file is then left invalid, never half-made).
    bool makeFrameArray(std::uint32_t frameArrayId, std::uint32_t generation,
                        std::uint32_t pixelMatrixId, std::uint32_t frames,
                        const std::atomic<bool> &cancel);

    // The engine's own messages to the debugger.
    static constexpr const char *ContextFailedMessage = "Failed to create execution context";
    static constexpr const char *MemoryMessage = "Insufficient memory";
    static constexpr const char *LoadErrorMessage = "Load error";
    static constexpr const char *NoPixelMessage = "No pixel function";

private:
    void message(const QByteArray &text) const;

    const QByteArray &m_chunk;
    CustomPreset::Properties m_properties;
    LuaDebugger *m_debugger = nullptr;
    lua_State *m_state = nullptr;
};

// Renders the frame array of one placed script element at 30 frames per second over one
// loop, on the pixel matrix of the element's first row, with the element's own parameters.
// False when the element is not a script element, when its parameters name no custom
// preset or give no loop length, when the first row is not an existing pixel matrix, and as
// makeFrameArray.
bool rebuildScriptFrameArray(const TimelineFragment &fragment, std::uint32_t generation,
                             const std::atomic<bool> &cancel);
// The same with the parameters given apart from the fragment's element.
bool rebuildScriptFrameArray(const TimelineFragment &fragment, const Script2DParameters &parameters,
                             std::uint32_t generation, const std::atomic<bool> &cancel);
