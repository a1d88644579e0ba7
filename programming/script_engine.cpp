/*
 * Turns a custom preset's Lua source into a binary chunk and renders pixels from that chunk.
 * compile loads the text, dumps it, then runs it once in a declaring builder to learn the
 * properties. A rendering builder owns one Lua state made by initialise: it sets up the
 * environment under protection, checks memory, loads and runs the chunk while its properties are
 * registered, and checks that pixel exists. calcPixel then calls pixel once per pixel; getFrame
 * fills a preview image, makeFrameArray fills a frame array over a pixel matrix's content pixels,
 * and rebuildScriptFrameArray finds the preset and matrix for a timeline fragment.
 */
#include "programming/script_engine.h"

#include <algorithm>
#include <limits>

#include <QImage>

#include "model/pixels/pixel_matrix.h"
#include "programming/frame_array.h"
#include "programming/frame_array_builder.h"
#include "programming/pixel_preset_parameters.h"
#include "programming/timeline_fragment.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"

#include "programming/lua_adapter.h"
#include "programming/lua_debugger.h"
#include "programming/script_engine_environment.h"

namespace {

// The memory a state may hold once its environment is set up, before the script runs.
constexpr int MemoryCeilingKb = 8193;
// Above this the first run leaves enough garbage to be worth a full collection.
constexpr int CollectAboveKb = 100;

constexpr const char *ChunkName = "script";
constexpr std::uint32_t CustomPresetArrayId = 10;

// The committed object of an id, or a null handle (keeping nothing) when there is none.
template <class T>
Archive::ConstObjectPtr<T> committed(std::uint32_t arrayId, std::uint32_t objectId)
{
    // Any archive_exception from the lookup becomes a null handle, so callers only need to test
    // the result.
    try {
        return Archive::get(arrayId, objectId);
    } catch (const Archive::archive_exception &) {
        return Archive::ConstObjectPtr<T>();
    }
}

struct Dimensions
{
    std::uint32_t frames;
    std::uint32_t width;
    std::uint32_t height;
};

int setUpState(lua_State *state)
{
    // The context is the Dimensions that initialise hands to protectedCall, which lives on
    // initialise's stack for the length of this call.
    const Dimensions &dimensions = *static_cast<Dimensions *>(Lua::context(state));
    // initialiseLua can raise Lua errors, so it runs here inside the protected call, and a raised
    // error reaches initialise as a message.
    CustomPresetBuilder::initialiseLua(state);
    Lua::pushNumber(state, dimensions.width);
    Lua::setGlobal(state, "width");
    Lua::pushNumber(state, dimensions.height);
    Lua::setGlobal(state, "height");
    Lua::pushNumber(state, dimensions.frames);
    Lua::setGlobal(state, "frames");
    return 0;
}

// Keeps the builder's properties reachable for property while the chunk runs first.
class ScriptContextEntry
{
public:
    // Registration lasts exactly as long as this object, so the entry is removed on every way out
    // of the chunk's first run, errors included; property finds the builder's properties through
    // it.
    ScriptContextEntry(lua_State *state, CustomPreset::Properties *properties, bool declaring)
        : m_state(state)
    {
        ScriptEnvironment::registerBuilderForState(state, properties, declaring);
    }
    ~ScriptContextEntry() { ScriptEnvironment::unregisterBuilderForState(m_state); }
    ScriptContextEntry(const ScriptContextEntry &) = delete;
    ScriptContextEntry &operator=(const ScriptContextEntry &) = delete;

private:
    lua_State *m_state;
};

} // namespace

CustomPresetBuilder::CustomPresetBuilder(const QByteArray &chunk, LuaDebugger *debugger)
    : m_chunk(chunk),
      m_debugger(debugger)
{}

CustomPresetBuilder::CustomPresetBuilder(const QByteArray &chunk,
                                         const CustomPreset::Properties &properties,
                                         LuaDebugger *debugger)
    : m_chunk(chunk),
      m_properties(properties),
      m_debugger(debugger)
{}

CustomPresetBuilder::~CustomPresetBuilder()
{
    // A builder whose initialise was never called has no state; any other state, even one from a
    // failed initialise, is detached from the debugger before it is closed.
    if (m_state) {
        LuaDebugger::remove(m_state);
        Lua::closeState(m_state);
    }
}

void CustomPresetBuilder::message(const QByteArray &text) const
{
    if (m_debugger)
        m_debugger->output(QString::fromUtf8(text));
}

bool CustomPresetBuilder::compile(const QString &source, QByteArray &chunk,
                                  CustomPreset::Properties &properties)
{
    // Both outputs are cleared first, so every false return leaves them empty.
    chunk.clear();
    properties.values.clear();
    lua_State *state = Lua::newState();
    if (!state)
        return false;
    // Loading runs nothing, so this state needs no environment. The source is loaded as text
    // only: a show file must not hand the engine a binary chunk.
    const bool loaded = Lua::loadText(state, source.toUtf8(), ChunkName);
    // When the dump fails, chunk is left empty; the builder below then refuses the empty chunk, so
    // properties stay empty while compile still returns true.
    if (loaded && !Lua::dump(state, chunk))
        chunk.clear();
    Lua::closeState(state);
    if (!loaded)
        return false;

    // No debugger and all dimensions 0: this run only collects declarations, so the script sees
    // width, height and frames as 0.
    CustomPresetBuilder builder(chunk, nullptr);
    // A script that fails part-way may already have declared some properties; clearing them gives
    // all or none.
    if (!builder.initialise(0, 0, 0, true))
        builder.m_properties.values.clear();
    properties = builder.m_properties;
    return true;
}

bool CustomPresetBuilder::initialise(std::uint32_t frames, std::uint32_t width,
                                     std::uint32_t height, bool declaring)
{
    // m_state is set below and never reset before destruction, so a builder gets at most one run
    // of its chunk, and a second call returns false at once.
    if (m_chunk.isEmpty() || m_state)
        return false;
    // Stays in m_state even when a later step fails, so the destructor closes it and any retry is
    // refused.
    m_state = Lua::newState();
    if (!m_state) {
        message(ContextFailedMessage);
        return false;
    }
    // The debugger is attached before anything runs, so its hook also sees the chunk's first run.
    if (m_debugger) {
        LuaDebugger::add(m_state, m_debugger);
        Lua::setDebugHook(m_state, LuaDebugger::debug_hook);
    }

    Dimensions dimensions{frames, width, height};
    QByteArray error;
    if (!Lua::protectedCall(m_state, setUpState, &dimensions, &error)) {
        message(error);
        return false;
    }
    // Measured after setup and before the chunk loads, so only the environment's own use is
    // counted against MemoryCeilingKb.
    if (Lua::memoryInUseKb(m_state) >= MemoryCeilingKb) {
        message(MemoryMessage);
        return false;
    }
    // The engine's own chunk, made by compile from text: the one binary chunk it loads.
    if (!Lua::loadBinary(m_state, m_chunk, ChunkName)) {
        message(LoadErrorMessage);
        return false;
    }
    bool ran = false;
    {
        // The scope ends right after the call, so the registration is gone before pixel is ever
        // called; a property call from inside pixel finds no context and raises.
        ScriptContextEntry entry(m_state, &m_properties, declaring);
        ran = Lua::callProtected(m_state, 0, 0, &error);
    }
    if (!ran) {
        message(error);
        return false;
    }
    // Drops whatever the chunk returned, leaving an empty stack for the calls of pixel.
    Lua::setTop(m_state, 0);
    if (!ScriptEnvironment::hasPixelFunction(m_state)) {
        message(NoPixelMessage);
        return false;
    }
    // A full collection only above 100 KB, so light scripts skip its cost.
    if (Lua::memoryInUseKb(m_state) > CollectAboveKb)
        Lua::collectGarbage(m_state);
    return true;
}

bool CustomPresetBuilder::calcPixel(std::uint32_t frame, std::uint32_t x, std::uint32_t y,
                                    std::uint8_t &red, std::uint8_t &green, std::uint8_t &blue)
{
    std::uint8_t rgb[3] = {0, 0, 0};
    QByteArray error;
    // With no state nothing is called and no message is sent; the pixel stays black and the result
    // is false.
    const bool called = m_state && ScriptEnvironment::callPixel(m_state, frame, x, y, rgb, &error);
    if (m_state && !called)
        message(error);
    red = rgb[0];
    green = rgb[1];
    blue = rgb[2];
    return called;
}

CustomPreset::Properties &CustomPresetBuilder::getPropertyTemplate()
{
    // Cleared before so that declaring starts from nothing, and again on failure so a partly
    // declared script yields none; on a builder that was already initialised, initialise fails, so
    // the template comes back empty.
    m_properties.values.clear();
    if (!initialise(0, 0, 0, true))
        m_properties.values.clear();
    return m_properties;
}

bool CustomPresetBuilder::getFrame(std::uint32_t frame, std::uint32_t frames, QImage &image)
{
    // initialise succeeds only once per builder, so a second getFrame on the same builder returns
    // false.
    if (!initialise(frames, static_cast<std::uint32_t>(image.width()),
                    static_cast<std::uint32_t>(image.height()), false))
        return false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            std::uint8_t red = 0;
            std::uint8_t green = 0;
            std::uint8_t blue = 0;
            // A pixel that fails comes back black and the loop goes on; the message has already
            // gone to the debugger.
            calcPixel(frame, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), red,
                      green, blue);
            // Opaque ARGB, alpha 0xFF over red, green and blue. Example: 10, 20, 30 gives
            // 0xFF0A141E.
            image.setPixel(x, y, 0xFF000000u | red << 16 | green << 8 | blue);
        }
    }
    return true;
}

bool CustomPresetBuilder::makeFrameArray(std::uint32_t frameArrayId, std::uint32_t generation,
                                         std::uint32_t pixelMatrixId, std::uint32_t frames,
                                         const std::atomic<bool> &cancel)
{
    const auto matrix = committed<PixelMatrix>(PixelMatrix::ArrayId, pixelMatrixId);
    FrameArrayBuilder frameArray;
    // The matrix's sequence number is added to the generation the frame array is prepared for.
    const int prepared =
        frameArray.initialise(frameArrayId, generation + matrix.getSequenceNum(), matrix, frames);
    // Only a result of 2 goes on to render; 1 returns true and any other value returns false.
    if (prepared != 2)
        return prepared == 1;
    // Tested only after the frame array's answer, so a null matrix still reaches
    // FrameArrayBuilder::initialise.
    if (!matrix)
        return false;
    const QSize size = matrix->getSize();
    // Negative sizes are held at 0 before the unsigned cast.
    if (!initialise(frames, static_cast<std::uint32_t>(std::max(0, size.width())),
                    static_cast<std::uint32_t>(std::max(0, size.height())), false))
        return false;

    const PixelContentCache::ContentMap &pixels = FrameArray::contentPixels(*matrix);
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        // Cancellation is checked once per frame, before that frame is rendered.
        if (cancel.load())
            return false; // the builder discards the frames made so far
        // index counts content pixels in the map's order, so slot n of each frame belongs to the
        // nth pixel of the content map.
        std::uint32_t index = 0;
        for (const auto &pixel : pixels) {
            std::uint8_t red = 0;
            std::uint8_t green = 0;
            std::uint8_t blue = 0;
            calcPixel(frame, static_cast<std::uint32_t>(pixel.first.x()),
                      static_cast<std::uint32_t>(pixel.first.y()), red, green, blue);
            // Each channel is stored as 255 minus its value: red 255 is stored as 0, red 0 as 255.
            frameArray.setPixelVal(index++, frame, 255 - red, 255 - green, 255 - blue);
        }
    }
    // A cancel raised during the last frame is still honoured before finish.
    if (cancel.load())
        return false;
    frameArray.finish();
    return true;
}

bool rebuildScriptFrameArray(const TimelineFragment &fragment, std::uint32_t generation,
                             const std::atomic<bool> &cancel)
{
    const auto *parameters = fragment.element.parameters.find<Script2DParameters>();
    // Without Script2DParameters the element is not a script element: false, with nothing
    // rendered.
    return parameters && rebuildScriptFrameArray(fragment, *parameters, generation, cancel);
}

bool rebuildScriptFrameArray(const TimelineFragment &fragment, const Script2DParameters &parameters,
                             std::uint32_t generation, const std::atomic<bool> &cancel)
{
    // Only a fixed period of 0 is refused here; with usePeriod set the period is not tested.
    if (!parameters.usePeriod && parameters.period == 0)
        return false; // no loop length
    // Taken in 64 bits so that end minus start cannot overflow, then clamped to 0 to INT_MAX for
    // loopFrameCount; a fragment that ends before it starts counts as length 0.
    const std::int64_t length = std::int64_t(fragment.end) - fragment.start;
    const auto frames = static_cast<std::uint32_t>(
        loopFrameCount(parameters.usePeriod, parameters.period,
                       int(std::clamp<std::int64_t>(length, 0, std::numeric_limits<int>::max()))));

    const auto preset = committed<CustomPreset>(CustomPresetArrayId, parameters.customPresetId);
    if (!preset)
        return false;
    const Archive::ConstObjectPtr<PixelMatrix> matrix =
        FrameArrayBuilder::targetPixelMatrix(fragment);
    if (!matrix)
        return false;

    // The builder keeps a reference to preset->compiled, which must stay valid until the builder,
    // a local of this call, is gone.
    CustomPresetBuilder builder(preset->compiled, parameters.properties, nullptr);
    // The preset's sequence number is added here, and makeFrameArray adds the matrix's.
    return builder.makeFrameArray(fragment.frameArrayId, generation + preset.getSequenceNum(),
                                  matrix->getObjectId(), frames, cancel);
}
