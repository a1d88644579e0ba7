#pragma once

#include "migration_app/conversion_driver.h"
// A text element's parameters are a nested type, which cannot be declared ahead.
#include "legacy_show/timeline/timeline_element.h"

#include <QApplication>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class FixOrGroupKey;
class FixtureModel;
class FixtureModelElement;
class Parameter;
class PatchMapEntry;
class ProgressHandler;
class QuorvelOrinthProject;
class TimelineEl;
class TriggerActionData;
class TriggerConditionData;
class TriggerData;

namespace Zith {
class FixtureModelElement;
class FixtureModelSpec;
class Parameter;
struct PatchMapEntry;
struct TriggerActionData;
struct TriggerConditionData;
struct TriggerData;
enum ActionType : std::uint32_t;
enum ConditionType : std::uint32_t;
enum TriggerType : std::uint32_t;
} // namespace Zith

// The application object: starts the toolkit application, routes the log into the window,
// and owns the conversion driver, which holds the output project and the identifier maps.
// The conversion operations named here are one-line calls into the driver, its context and
// the converter units (migration_app/converters/), which work without this object.
class ShowConverterApp : public QApplication
{
    Q_OBJECT

public:
    using QuorvelUniverseData = ConversionContext::QuorvelUniverseData;
    using ZithRemoteDeviceKey = ConversionContext::ZithRemoteDeviceKey;

    static constexpr unsigned fontNumberCount = ConversionContext::fontNumberCount;
    static constexpr unsigned conversionSteps = ConversionDriver::conversionSteps;

    // Constructs the application object when there is none yet; returns the one there is.
    static ShowConverterApp *create(int &argc, char **argv);
    static void destroy();
    // The application object, or null.
    static ShowConverterApp *get();

    // The file named first on a command line (options are skipped), or an empty text.
    static QString fileToConvertFromArguments(int argc, const char *const *argv);

    ~ShowConverterApp() override;

    // Loads the libraries, shows the window and converts the given file, if any. Runs as the
    // first event of the event loop.
    void initialise(const QString &fileToConvert);
    // Closes the output project, stops routing the log and destroys the window.
    void cleanup();

    // The file the command line named, empty for none.
    const QString &commandLineFile() const { return m_commandLineFile; }

    // The canonical path of the system fixture library, or a null text.
    static QString getSystemLibraryPath();

    // ---- Conversion driver ----
    bool convertFile(const QString &path, ProgressHandler &progress)
    {
        return m_driver.convertFile(path, progress);
    }
    void closeQuorvelShow() { m_driver.closeQuorvelShow(); }
    void unloadZithShow() { m_driver.unloadZithShow(); }

    // The conversion steps, in the driver's order; each runs its converter unit.
    void convertShowBase();
    void convertOutputNodeShowComponent();
    void convertQENShowComponent();
    void createQenUniverses();
    void convertFunctionShowComponent();
    void convertFixtureAndElementShowComponents();
    void mergeDuplicateKinetPowerSupplies();
    void convertReferenceGroupShowComponent();
    void convertPixelMatrixShowComponent();
    void convertCustomPresetShowComponent();
    void convertMediaClipsAndSlots();
    void convertDynamicTextShowComponent();
    void convertTimelineShowComponent();
    void convertCustomWebInterfaceShowComponent();
    void convertDALIShowComponent();
    void convertDaliInterfaces();
    void convertDaliScenes();
    void convertExpansionModuleShowComponent();
    void convertTimecodeBuses();
    void convertAudioBuses();
    void convertEthernetSources();
    void convertPaletteShowComponent();
    void convertWNBShowComponent();
    void convertTriggerShowComponent();

    // ---- Operations of the converter units, for one record ----
    // Universes and remote devices made on first demand.
    std::int32_t findOrAddQuorvelUniverseId(const QuorvelUniverseData &data)
    {
        return conversionContext().findOrAddQuorvelUniverseId(data);
    }
    std::int32_t findOrAddQuorvelRemoteDeviceId(const ZithRemoteDeviceKey &key)
    {
        return conversionContext().findOrAddQuorvelRemoteDeviceId(key);
    }
    // The reasons the power supplies at one address were not merged.
    static void showLogMessagesForFailedPowerSupplyMerge(const std::uint32_t &address,
                                                         const std::uint8_t &failureBits);
    // Fixture models from the type description a version-1 fixture carries.
    static void convertFixtureModelSpec(FixtureModel &model,
                                        const Zith::FixtureModelSpec &zithSpec);
    bool convertFixtureModelElement(const Zith::FixtureModelElement &zithElement,
                                    FixtureModelElement &element) const;
    static Parameter convertParameter(const Zith::Parameter &zithParameter);
    static PatchMapEntry convertPatchMapEntry(const Zith::PatchMapEntry &zithEntry);
    // A group member's or timeline element's target; the null key and `failure` set when the
    // record it names was not converted.
    FixOrGroupKey convertFixOrGroupKey(const Zith::FixOrGroupKey &key, QString &failure) const;
    // Trigger payloads, and the scripts of conditions and actions.
    TriggerData convertTriggerData(std::uint32_t triggerNumber, const Zith::TriggerData &data,
                                   Zith::TriggerType type);
    TriggerConditionData convertConditionTriggerData(std::uint32_t triggerNumber,
                                                     const Zith::TriggerConditionData &data,
                                                     Zith::ConditionType type,
                                                     std::uint32_t controllerId);
    TriggerActionData convertActionTriggerData(std::uint32_t triggerNumber,
                                               const Zith::TriggerActionData &data,
                                               Zith::ActionType type);
    static std::uint32_t getQuorvelTriggerScriptId(const std::string &script,
                                                   std::uint32_t triggerNumber, bool isAction);
    // One timeline element; text elements take their numbers from takeTextPresetNumber.
    TimelineEl convertTimelineElement(const Zith::TimelineEl &element,
                                      const std::function<std::uint16_t()> &takeTextPresetNumber);
    // Dynamic-text fonts: the font of a version-1 text element, and the next free number.
    std::int32_t addQuorvelFont(const Zith::Utf8String &fontName,
                                const Zith::TimelineEl::Parameters::TextParameters &parameters,
                                int pixelMatrixHeight);
    int takeNextQuorvelFontNumber();

    // ---- Loading and saving ----
    bool loadZithShow(const QString &path, ProgressHandler &progress)
    {
        return m_driver.loadZithShow(path, progress);
    }
    bool createQuorvelShow() { return m_driver.createQuorvelShow(); }
    bool saveProject(const QString &path) { return saveQuorvelShow(path); }
    bool saveQuorvelShow(const QString &path) { return m_driver.saveQuorvelShow(path); }
    static bool isBundlePath(const QString &path) { return ConversionDriver::isBundlePath(path); }
    static QString projectExtensionForBundlePath(const QString &path)
    {
        return ConversionDriver::projectExtensionForBundlePath(path);
    }
    static std::uint32_t zithMagicForExtension(const QString &extension)
    {
        return ConversionDriver::zithMagicForExtension(extension);
    }
    std::uint32_t embeddedResourceTypes() const { return m_driver.embeddedResourceTypes(); }
    const QuorvelOrinthProject *getOutputProject() const { return m_driver.getOutputProject(); }

    // ---- Identifier maps ----
    // The state of the current (or last) conversion, with its maps and lookups.
    ConversionContext &conversionContext() { return m_driver.context(); }
    const ConversionContext &conversionContext() const { return m_driver.context(); }
    void cleanupLocalMaps() { m_driver.context().cleanupLocalMaps(); }

    std::int32_t getQuorvelFunctionId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelFunctionId(id);
    }
    std::int32_t getQuorvelFixtureId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelFixtureId(id);
    }
    std::int32_t getQuorvelFixtureElementId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelFixtureElementId(id);
    }
    std::int32_t getQuorvelControllerIdFromOutputNodeId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelControllerIdFromOutputNodeId(id);
    }
    std::int32_t getQuorvelControllerIdFromOutputNodeUserNum(std::uint32_t number) const
    {
        return conversionContext().getQuorvelControllerIdFromOutputNodeUserNum(number);
    }
    std::int32_t getQuorvelUniverseId(const QuorvelUniverseData &data) const
    {
        return conversionContext().getQuorvelUniverseId(data);
    }
    std::int32_t getQuorvelKinetPowerSupplyId(std::uint32_t nodeId, std::uint32_t supplyId) const
    {
        return conversionContext().getQuorvelKinetPowerSupplyId(nodeId, supplyId);
    }
    std::int32_t getQuorvelGroupId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelGroupId(id);
    }
    std::int32_t getQuorvelMediaClipId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelMediaClipId(id);
    }
    std::int32_t getQuorvelMediaSlotId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelMediaSlotId(id);
    }
    std::int32_t getQuorvelDaliInterfaceId(std::uint32_t index) const
    {
        return conversionContext().getQuorvelDaliInterfaceId(index);
    }
    std::int32_t getQuorvelDaliInterfaceId(const ZithRemoteDeviceKey &key,
                                           std::uint32_t controllerId) const
    {
        return conversionContext().getQuorvelDaliInterfaceId(key, controllerId);
    }
    static ConversionContext::QuorvelDaliMacro getQuorvelDaliMacro(const Zith::DaliMacro &macro)
    {
        return ConversionContext::getQuorvelDaliMacro(macro);
    }
    std::uint32_t getQuorvelDaliGroupNum(std::uint32_t interfaceId, std::uint32_t groupId) const
    {
        return conversionContext().getQuorvelDaliGroupNum(interfaceId, groupId);
    }
    std::int32_t getQuorvelNetworkPrimaryId() const
    {
        return conversionContext().getQuorvelNetworkPrimaryId();
    }
    std::int32_t getQuorvelRemoteDeviceId(const ZithRemoteDeviceKey &key) const
    {
        return conversionContext().getQuorvelRemoteDeviceId(key);
    }
    std::int32_t getQuorvelQenUniverseId(std::uint32_t outputNodeId,
                                         std::uint32_t universeIndex) const
    {
        return conversionContext().getQuorvelQenUniverseId(outputNodeId, universeIndex);
    }
    // Records that keep their version-1 id.
    std::int32_t getQuorvelPixelMatrixId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelPixelMatrixId(id);
    }
    std::int32_t getQuorvelSceneId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelSceneId(id);
    }
    std::int32_t getQuorvelTimelineId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelTimelineId(id);
    }
    std::int32_t getQuorvelTriggerFlagId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelTriggerFlagId(id);
    }
    std::int32_t getQuorvelTextPresetId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelTextPresetId(id);
    }
    std::int32_t getQuorvelFontId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelFontId(id);
    }
    std::int32_t getQuorvelWnbConfigId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelWnbConfigId(id);
    }
    std::int32_t getQuorvelDaliSceneId(std::uint32_t id) const
    {
        return conversionContext().getQuorvelDaliSceneId(id);
    }

    bool isFontNumberFree(unsigned number) const
    {
        return conversionContext().isFontNumberFree(number);
    }
    void takeFontNumber(unsigned number) { conversionContext().takeFontNumber(number); }
    int takeLowestFreeFontNumber() { return conversionContext().takeLowestFreeFontNumber(); }

    // The path of the folder a bundle was expanded into, empty for a plain project file.
    const QString &getBundleFolderPath() const { return conversionContext().bundleFolderPath; }

private:
    ShowConverterApp(int &argc, char **argv);

    // Start-up steps whose libraries live in other parts of the program.
    void loadFixtureLibrary(const QString &systemLibraryPath, const QString &userLibraryPath,
                            const QString &downloadsPath);
    void createOnlineFixtureLibrary(const QString &systemLibraryPath,
                                    const QString &userLibraryPath, const QString &downloadsPath);
    void loadKinetPowerSupplyTable();
    void registerPanelStreamTypes();
    // The library's "used" view asks the usage records of the current project, which the
    // fixture library itself does not see.
    static void connectUsedFixtureModels();

    static ShowConverterApp *s_instance;

    QString m_commandLineFile;
    ConversionDriver m_driver;
};

// The log callback: hands each line to the window, failures and warnings (below level 132)
// to the Errors pane, the rest to the Report pane. Lines are UTF-8.
void forwardLogMessage(std::uint32_t level, long time, const char *text, void *user);

// The progress callback of a conversion; the user data is the window's progress bar.
void showConversionProgress(std::uint32_t value, std::uint32_t maximum, void *user);
