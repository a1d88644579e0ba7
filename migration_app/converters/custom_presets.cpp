#include "migration_app/converters/custom_presets.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "programming/custom_preset.h"
#include "programming/lua_adapter.h"
#include "programming/script_engine.h"

#include <QByteArray>
#include <QString>

namespace Converters {

namespace {

constexpr std::uint32_t customPresetArrayId = 10;
// The name the script engine gives a preset's chunk, so that a message reads as the
// design application's script editor shows it.
constexpr const char *scriptChunkName = "script";

// Why a script does not load. The engine only says that it does not; loading the text once
// more, in a sandbox of the same limits, gives the compiler's own words.
QByteArray compilerMessage(const QString &source)
{
    lua_State *state = Lua::newState();
    if (!state)
        return CustomPresetBuilder::ContextFailedMessage;
    QByteArray error;
    const bool loaded = Lua::loadText(state, source.toUtf8(), scriptChunkName, &error);
    Lua::closeState(state);
    if (loaded || error.isEmpty())
        return CustomPresetBuilder::LoadErrorMessage;
    return error;
}

void convertCustomPreset(const Zith::CustomPreset &zithPreset)
{
    Archive::ObjectPtr<CustomPreset> preset(new CustomPreset);
    preset->setName(ConverterHelper::convertUtf8StringToQString(zithPreset.name));
    preset->source = QString::fromStdString(zithPreset.script);
    // The declarations come from the script as it is now; the values the version-1 preset
    // stored are not read. A script that does not compile leaves both empty, and the preset
    // is still kept so that the user can mend it: the Errors pane says which and why.
    if (!CustomPresetBuilder::compile(preset->source, preset->compiled, preset->properties))
        Logging::_gLog(LogLevel::Error, "The script of %s does not compile: %s",
                       recordLabel("custom preset", zithPreset.getId(), preset->name).constData(),
                       compilerMessage(preset->source).constData());

    // Presets keep their version-1 ids.
    if (!addRecord(customPresetArrayId, preset, zithPreset.getId())) {
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert %s, because the project holds no more custom presets",
                       recordLabel("custom preset", zithPreset.getId(), preset->name).constData());
        return;
    }
    appendToRootFolder(customPresetFolderId, customPresetArrayId, zithPreset.getId());
}

} // namespace

void convertCustomPresetShowComponent(ConversionContext &context)
{
    Zith::ZithShow &show = context.zithShow();
    if (show.customPresets.count() == 0)
        return;
    Logging::_gLog(LogLevel::Info, "Converting custom presets...");
    for (const Zith::CustomPreset &zithPreset : show.customPresets)
        convertCustomPreset(zithPreset);
}

} // namespace Converters
