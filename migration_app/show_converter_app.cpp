/*
 * Runs the show converter as one shared QApplication that sets its own style, palette and font,
 * takes the file to convert from the command line and defers all library loading to the first turn
 * of the event loop. initialise loads the fixture libraries, the power-supply table and the panel
 * streamers, frees the font numbers, then shows the main window and starts a conversion if a file
 * was named. The conversion operations pass straight to the Converters functions, and most hand
 * them the shared conversionContext(). Free functions forward log lines to the window and keep the
 * interface responsive while a conversion reports progress.
 */
#include "migration_app/show_converter_app.h"

#include "appengine/usage_tracker.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/dynamic_text.h"
#include "migration_app/converters/fixture_models.h"
#include "migration_app/converters/kinet_merge.h"
#include "migration_app/converters/target_keys.h"
#include "migration_app/converters/timeline_elements.h"
#include "migration_app/converters/trigger_scripts.h"
#include "migration_app/converters/triggers.h"

#include "fixture_library/fixture_library.h"
#include "fixture_library/online_fixture_library.h"
#include "fixture_library/used_fixture_models.h"
#include "frelm_core/allocator_tuning.h"
#include "frelm_core/command_line_arguments.h"
#include "frelm_core/concatenating_message_handler.h"
#include "frelm_core/logging.h"
#include "frelm_core/versioned_settings.h"
#include "interface/interface_streamers.h"
#include "migration_app/main_window.h"
#include "migration_app/project_lock_question.h"
#include "migration_app/quorvel_style.h"
#include "migration_app/vendor.h"
#include "model/fixtures/fixture_model.h"
#include "programming/trigger.h"
#include "programming/trigger_action.h"
#include "programming/trigger_condition.h"
#include "project_store/package/quorvel_project.h"

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTimer>

ShowConverterApp *ShowConverterApp::s_instance = nullptr;

// Only the first call builds the application, so argc and argv are ignored on any later call and
// the existing instance is returned.
ShowConverterApp *ShowConverterApp::create(int &argc, char **argv)
{
    if (!s_instance)
        s_instance = new ShowConverterApp(argc, argv);
    return s_instance;
}

// Clearing the pointer lets get() return null afterwards and lets a later create() build a fresh
// instance.
void ShowConverterApp::destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

ShowConverterApp *ShowConverterApp::get()
{
    return s_instance;
}

// An empty result means no conversion is started when the window first opens.
QString ShowConverterApp::fileToConvertFromArguments(int argc, const char *const *argv)
{
    const CommandLineArguments arguments(argc, argv);
    if (arguments.numNonOptionArguments() > 0)
        return arguments.nonOptionArgument(0);
    return QString("");
}

ShowConverterApp::ShowConverterApp(int &argc, char **argv) : QApplication(argc, argv, QT_VERSION)
{
    // Every number stays taken until the libraries are up.
    conversionContext().freeFontNumbers.reset();

    // These also name the settings store.
    setOrganizationName(Vendor::organisationName);
    setApplicationName(Vendor::transvikApplicationName);

    // The style must be built before setFont reads QuorvelStyle::standardFont, because the shared
    // fonts and label palette are filled only when the first style is constructed.
    QuorvelStyle *style = new QuorvelStyle;
    setStyle(style);
    setPalette(style->standardPalette());
    setFont(QuorvelStyle::standardFont);

    // The toolkit has taken its own options out of argv by now.
    m_commandLineFile = fileToConvertFromArguments(argc, argv);

    // Opening a project that is found locked defers to askToBreakProjectLock to decide whether to
    // break the lock.
    QuorvelOrinthProject::setLockBreakDecider(askToBreakProjectLock);

    // cleanup closes the show and tears down the window while the event loop is still running,
    // ahead of the destructor.
    connect(this, &QCoreApplication::aboutToQuit, this, &ShowConverterApp::cleanup);
    // Initialisation runs as the first event of the event loop.
    const QString file = m_commandLineFile;
    // The file is captured by value, and passing this as the context object drops the call if the
    // application is destroyed before the loop starts.
    QTimer::singleShot(0, this, [this, file] { initialise(file); });
}

// Repeats the callback removal and window teardown of cleanup, so they also happen when the
// application ends without aboutToQuit.
ShowConverterApp::~ShowConverterApp()
{
    // The log must not reach a window or an application that is going away.
    Logging::removeLogCallback(forwardLogMessage);
    MainWindow::destroy();
    // The client's network thread would otherwise still be working while the program exits.
    OnlineFixtureLibrary::destroy();
    // The driver closes the output project as it goes.
}

void ShowConverterApp::initialise(const QString &fileToConvert)
{
    // Installed first so that errors logged while the libraries load are already forwarded to
    // forwardLogMessage.
    Logging::installLogCallback(forwardLogMessage, nullptr);
    tuneAllocatorForLargeShows();

    const QString systemLibraryPath = getSystemLibraryPath();
    // For example, the user library is Documents/<organisation>/<application> under the platform's
    // documents folder.
    const QString userLibraryPath =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
        + Vendor::organisationName + QLatin1Char('/') + Vendor::transvikApplicationName;
    const QString downloadsPath = QStandardPaths::writableLocation(QStandardPaths::DataLocation)
                                  + QStringLiteral("/downloads");

    loadFixtureLibrary(systemLibraryPath, userLibraryPath, downloadsPath);
    connectUsedFixtureModels();
    createOnlineFixtureLibrary(systemLibraryPath, userLibraryPath, downloadsPath);
    loadKinetPowerSupplyTable();
    registerPanelStreamTypes();
    // Font numbers become free only here, after every library and table has loaded.
    conversionContext().freeFontNumbers.set();

    MainWindow *window = MainWindow::get();
    window->show();
    if (!fileToConvert.isEmpty())
        window->doConversion(fileToConvert);
}

void ShowConverterApp::loadFixtureLibrary(const QString &systemLibraryPath,
                                          const QString &userLibraryPath,
                                          const QString &downloadsPath)
{
    // Library problems are collected, then each is logged as an error; start-up carries on
    // regardless of how many there are.
    ConcatenatingMessageHandler messages;
    FixtureLibrary::initialise(systemLibraryPath, userLibraryPath, downloadsPath, &messages);
    for (const QString &message : messages)
        Logging::_gLog(LogLevel::Error, "Fixture library error - %s", message.toUtf8().constData());
}

void ShowConverterApp::connectUsedFixtureModels()
{
    UsedFixtureModels::setLookup(&UsageTracker::getFixtureModelId);
}

void ShowConverterApp::createOnlineFixtureLibrary(const QString &systemLibraryPath,
                                                  const QString &userLibraryPath,
                                                  const QString &downloadsPath)
{
    // The service's address is a setting, so that a test or a site can point the tool
    // elsewhere.
    const QString address = VersionedSettings::get()
                                .value(QLatin1String(OnlineFixtureLibrary::BaseAddressSettingsKey),
                                       Vendor::onlineLibraryUrl)
                                .toString();
    // Created after the local library is initialised, since downloads are merged into that
    // library.
    OnlineFixtureLibrary::create(address, systemLibraryPath, userLibraryPath, downloadsPath);
    // Directly connected: a fixture type downloaded during a conversion's wait is in the
    // library when the wait ends.
    connect(
        OnlineFixtureLibrary::get(), &OnlineFixtureLibrary::newFixtureDownloaded, this,
        [](const QString &path) {
            // The library may already be gone, in which case the downloaded path is ignored.
            if (FixtureLibrary *library = FixtureLibrary::get())
                library->updateOnlineLibrary(path);
        },
        Qt::DirectConnection);
}

void ShowConverterApp::loadKinetPowerSupplyTable()
{
    // Loads the list and lets the value converters map version-1 supply names onto its rows.
    ConverterHelper::initialise();
}

void ShowConverterApp::registerPanelStreamTypes()
{
    Interface::registerStreamers();
}

void ShowConverterApp::cleanup()
{
    closeQuorvelShow();
    Logging::removeLogCallback(forwardLogMessage);
    MainWindow::destroy();
}

// Tries three places in order. With a base of /opt/app/bin these are /opt/app/bin/system_library,
// /opt/app/bin/../Resources/system_library and /opt/app/bin/../../../../system_library. The first
// that exists is returned as a canonical path with the dots and links resolved; if none exists the
// result is empty.
QString ShowConverterApp::getSystemLibraryPath()
{
    const QString base = QCoreApplication::applicationDirPath();
    // The build copies the shipped library beside the program; an installed bundle keeps it
    // among its resources.
    QString candidate = base + QStringLiteral("/system_library");
    if (!QFileInfo::exists(candidate))
        candidate = base + QStringLiteral("/../Resources/") + QStringLiteral("system_library");
    if (!QFileInfo::exists(candidate))
        candidate = base + QStringLiteral("/../../../../") + QStringLiteral("system_library");
    if (QFileInfo::exists(candidate))
        return QDir(candidate).canonicalPath();
    return QString();
}

// Any level below Info is passed to the window as the error flag. A null text becomes an empty
// line, and the user pointer is not used.
void forwardLogMessage(std::uint32_t level, long time, const char *text, void *)
{
    // Names from the show are UTF-8, and so are the lines that carry them.
    const QString line = text ? QString::fromUtf8(text) : QString("");
    // Assumes MainWindow::get() returns a window; the callback is removed before
    // MainWindow::destroy in both cleanup and the destructor.
    MainWindow::get()->displayLogMessage(level < LogLevel::Info, time, line);
}

// With a null user pointer no bar is updated and only pending events are processed.
void showConversionProgress(std::uint32_t value, std::uint32_t maximum, void *user)
{
    if (QProgressBar *bar = static_cast<QProgressBar *>(user)) {
        bar->setMaximum(int(maximum));
        bar->setValue(int(value));
    }
    // Lets the window repaint and respond while the conversion runs on this thread.
    QCoreApplication::processEvents();
}

// ---- Operations of the converter units ----

void ShowConverterApp::showLogMessagesForFailedPowerSupplyMerge(const std::uint32_t &address,
                                                                const std::uint8_t &failureBits)
{
    Converters::showLogMessagesForFailedPowerSupplyMerge(address, failureBits);
}

void ShowConverterApp::convertFixtureModelSpec(FixtureModel &model,
                                               const Zith::FixtureModelSpec &zithSpec)
{
    Converters::convertFixtureModelSpec(model, zithSpec);
}

bool ShowConverterApp::convertFixtureModelElement(const Zith::FixtureModelElement &zithElement,
                                                  FixtureModelElement &element) const
{
    // Element conversion needs the shared context, so this is const only on the application
    // object, not on the state the context holds.
    return Converters::convertFixtureModelElement(conversionContext(), zithElement, element);
}

Parameter ShowConverterApp::convertParameter(const Zith::Parameter &zithParameter)
{
    return Converters::convertParameter(zithParameter);
}

PatchMapEntry ShowConverterApp::convertPatchMapEntry(const Zith::PatchMapEntry &zithEntry)
{
    return Converters::convertPatchMapEntry(zithEntry);
}

FixOrGroupKey ShowConverterApp::convertFixOrGroupKey(const Zith::FixOrGroupKey &key,
                                                     QString &failure) const
{
    return Converters::convertFixOrGroupKey(conversionContext(), key, failure);
}

TriggerData ShowConverterApp::convertTriggerData(std::uint32_t triggerNumber,
                                                 const Zith::TriggerData &data,
                                                 Zith::TriggerType type)
{
    return Converters::convertTriggerData(conversionContext(), triggerNumber, data, type);
}

TriggerConditionData ShowConverterApp::convertConditionTriggerData(
    std::uint32_t triggerNumber, const Zith::TriggerConditionData &data, Zith::ConditionType type,
    std::uint32_t controllerId)
{
    return Converters::convertConditionTriggerData(conversionContext(), triggerNumber, data, type,
                                                   controllerId);
}

TriggerActionData ShowConverterApp::convertActionTriggerData(std::uint32_t triggerNumber,
                                                             const Zith::TriggerActionData &data,
                                                             Zith::ActionType type)
{
    return Converters::convertActionTriggerData(conversionContext(), triggerNumber, data, type);
}

std::uint32_t ShowConverterApp::getQuorvelTriggerScriptId(const std::string &script,
                                                          std::uint32_t triggerNumber,
                                                          bool isAction)
{
    return Converters::getQuorvelTriggerScriptId(script, triggerNumber, isAction);
}

TimelineEl ShowConverterApp::convertTimelineElement(
    const Zith::TimelineEl &element, const std::function<std::uint16_t()> &takeTextPresetNumber)
{
    // takeTextPresetNumber is called by the converter each time a text element needs a new preset
    // number.
    return Converters::convertTimelineElement(conversionContext(), element, takeTextPresetNumber);
}

std::int32_t ShowConverterApp::addQuorvelFont(
    const Zith::Utf8String &fontName,
    const Zith::TimelineEl::Parameters::TextParameters &parameters, int pixelMatrixHeight)
{
    // Fonts are added into the shared context, so repeated calls for the same show build up one
    // font list.
    return Converters::addQuorvelFont(conversionContext(), fontName, parameters, pixelMatrixHeight);
}

int ShowConverterApp::takeNextQuorvelFontNumber()
{
    // Draws from conversionContext().freeFontNumbers, which has every number still taken until
    // initialise frees them.
    return Converters::takeNextQuorvelFontNumber(conversionContext());
}
