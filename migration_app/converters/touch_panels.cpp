/*
 * Converts each touch-panel configuration of the version-1 show in turn. It creates an
 * InterfaceConfiguration, adds it to the project under the id the context maps the version-1 id
 * to, and passes the configuration's raw panel bytes to InterfaceConfigurationImporter. If the add
 * or the import fails, that configuration is dropped: the imported pieces are discarded, the
 * object is removed, any controller pointing at that id is unlinked, and an error line is logged.
 * Archive exceptions are rethrown and end the whole conversion. Any other failure is contained to
 * its own configuration.
 */
#include "migration_app/converters/touch_panels.h"

#include "frelm_core/logging.h"
#include "interface/interface_configuration.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_store.h"
#include "migration_app/converters/interface_configuration_importer.h"
#include "model/hardware/controller.h"
#include "project_store/archive/database.h"
#include "project_store/resources/project_resource_manager.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <exception>
#include <string>

namespace Converters {

namespace {

// A version-1 name up to its terminating zero byte.
QString zithName(const std::string &name)
{
    // strlen stops at the first zero byte, so a stored name holding "Lobby" followed by a zero and
    // padding yields "Lobby". An all-zero buffer yields an empty string.
    return QString::fromUtf8(name.c_str(), static_cast<int>(std::strlen(name.c_str())));
}

void reportConfigurationLeftOut(const Zith::WNBConfiguration &zithConfiguration, const char *reason)
{
    const QString name = zithName(zithConfiguration.name);
    // An empty name drops the quoted part of the message; the id and the reason are logged either
    // way.
    if (name.isEmpty())
        Logging::_gLog(LogLevel::Error, "Touch-panel interface %u was not converted (%s)",
                       unsigned(zithConfiguration.getId()), reason);
    else
        Logging::_gLog(LogLevel::Error, "Touch-panel interface %u \"%s\" was not converted (%s)",
                       unsigned(zithConfiguration.getId()), name.toUtf8().constData(), reason);
}

// The touch screens that were to show a configuration that is left out show none.
void unlinkTouchScreens(std::uint32_t configurationId)
{
    // Scans every controller. Each one whose touch interface id matches is set to 0xFFFFFFFF,
    // which the header comment calls showing none.
    auto controllers = Archive::getModIterator<Controller>(Controller::ArrayId);
    while (controllers.next()) {
        if (controllers.current()->getTouchDeviceInterfaceId() == configurationId)
            controllers.getMod()->setTouchDeviceInterfaceId(0xFFFFFFFFu);
    }
}

void convertConfiguration(const ConversionContext &context,
                          const Zith::WNBConfiguration &zithConfiguration)
{
    Archive::ObjectPtr<InterfaceConfiguration> configuration(new InterfaceConfiguration);
    configuration->number = zithConfiguration.getId();
    // Configurations keep their version-1 ids.
    const std::uint32_t quorvelInterfaceId =
        std::uint32_t(context.getQuorvelWnbConfigId(zithConfiguration.getId()));
    // When the add fails, nothing is imported. The unlink uses the mapped id, the same one
    // controllers are compared against.
    if (!addRecord(InterfaceConfiguration::ArrayId, configuration, quorvelInterfaceId)) {
        unlinkTouchScreens(quorvelInterfaceId);
        reportConfigurationLeftOut(zithConfiguration,
                                   "the project holds no more touch-panel interfaces");
        return;
    }

    // Font files go to the output project's working folder, whatever the input was.
    InterfaceConfigurationImporter importer(ProjectResourceManager::get().workingFolder);
    const auto &data = zithConfiguration.interfaceData;
    // fromRawData borrows the buffer without copying, so the version-1 data must stay alive until
    // import returns. Missing data gives an empty array, which is still handed to the importer.
    const QByteArray bytes =
        data ? QByteArray::fromRawData(reinterpret_cast<const char *>(data->data()),
                                       static_cast<int>(data->size()))
             : QByteArray();
    try {
        importer.import(bytes, *configuration, nullptr);
    } catch (const Archive::archive_exception &) {
        // The store itself failed: that ends the conversion.
        throw;
    } catch (const std::exception &error) {
        // Damaged panel data costs this configuration only.
        importer.discardImported();
        // Discarding the importer's output first means the removed configuration leaves no
        // imported pieces behind it.
        Archive::removeObject(InterfaceConfiguration::ArrayId, configuration);
        unlinkTouchScreens(quorvelInterfaceId);
        reportConfigurationLeftOut(zithConfiguration, error.what());
    }
}

} // namespace

void convertWNBShowComponent(ConversionContext &context)
{
    Zith::ZithShow &show = context.zithShow();
    // Returns before logging anything when the show has no configurations.
    if (show.configurations.empty())
        return;
    Logging::_gLog(LogLevel::Info, "Converting WNB interfaces...");
    for (Zith::WNBConfiguration &zithConfiguration : show.configurations)
        convertConfiguration(context, zithConfiguration);
}

} // namespace Converters
