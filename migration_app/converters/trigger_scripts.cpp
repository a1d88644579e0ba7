/*
 * Turns the Lua script of a version-1 condition or action into a version-2 trigger script record.
 * The UTF-8 source is rewritten for the version-2 Lua interface and added to the trigger-script
 * array. Only once the array has given it an id does it get its number and name. A full array
 * leaves nothing behind but an error line.
 */
#include "migration_app/converters/trigger_scripts.h"

#include "frelm_core/logging.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "programming/trigger_script.h"

#include <QString>

#include <optional>

namespace Converters {

namespace {

constexpr std::uint32_t triggerScriptArrayId = 29;
// Answered when the array refuses the script, so the condition or action that asked names no
// script.
constexpr std::uint32_t noId = 0xFFFFFFFFu;

} // namespace

std::uint32_t getQuorvelTriggerScriptId(const std::string &script, std::uint32_t triggerNumber,
                                        bool isAction)
{
    const QByteArray description =
        QStringLiteral("script %1 on trigger %2")
            .arg(isAction ? QStringLiteral("action") : QStringLiteral("condition"))
            .arg(triggerNumber)
            .toLatin1();
    Logging::_gLog(LogLevel::Info, "Converting Lua %s...", description.constData());

    Archive::ObjectPtr<TriggerScript> triggerScript(new TriggerScript);
    QString source = QString::fromUtf8(script.data(), int(script.size()));
    ConverterHelper::convertZithLuaScript(source);
    triggerScript->source = source;

    // Each call adds a new record. Two rows that both ask for the script of one record would make
    // two scripts.
    const std::optional<std::uint32_t> added = addRecord(triggerScriptArrayId, triggerScript);
    if (!added) {
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert the Lua %s, because the project holds no more trigger "
                       "scripts",
                       description.constData());
        return noId;
    }
    const std::uint32_t id = *added;
    // The number and name depend on the id, which is known only after adding. For example, id 2
    // gives number 3 and the name "Condition 3", or "Action 3" for an action.
    triggerScript->number = id + 1;
    triggerScript->setName(
        (isAction ? QStringLiteral("Action %1") : QStringLiteral("Condition %1")).arg(id + 1));
    return id;
}

} // namespace Converters
