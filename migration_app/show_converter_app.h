#pragma once

#include <QApplication>
#include <QString>

#include <boost/dynamic_bitset.hpp>

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class ProgressHandler;
class QuorvelOrinthProject;
namespace Archive {
class EditContext;
}

// The application object: starts the toolkit application, routes the log into the window,
// owns the output project and the identifier maps of the conversion, and runs the
// conversion of one version-1 show into a version-2 project.
class ShowConverterApp : public QApplication
{
    Q_OBJECT

public:
    // The request key of a version-2 universe; one universe exists per distinct key.
    struct QuorvelUniverseData
    {
        std::uint32_t outputKind = 0; // version-2 output driver kind; 0xFFFF: conversion failed
        std::uint32_t key = 0;        // remote device (kind 64), power supply (kind 8), else port
        std::uint16_t subKey = 0;     // the power-supply port (kind 8)
        std::uint32_t controllerId = 0xFFFFFFFF;

        // By controller, then kind, then only the address fields the kind uses.
        bool operator<(const QuorvelUniverseData &other) const;
    };

    // A version-1 remote-device key (type and number). Types 5 and 6 name the same kind of
    // device and count as equal.
    struct ZithRemoteDeviceKey
    {
        std::uint8_t type = 255;
        std::uint8_t number = 0;

        bool operator<(const ZithRemoteDeviceKey &other) const;
    };

    static constexpr unsigned fontNumberCount = 128;
    static constexpr unsigned conversionSteps = 22;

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
    // Converts one version-1 project or bundle into the output project; true when the
    // whole conversion was committed.
    bool convertFile(const QString &path, ProgressHandler &progress);
    // Closes the output project's database, if any.
    void closeQuorvelShow();
    // Releases the version-1 show and the expanded bundle.
    void unloadZithShow();

    // The conversion steps, in the driver's order.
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

    // ---- Loading and saving ----
    bool loadZithShow(const QString &path, ProgressHandler &progress);
    bool createQuorvelShow();
    bool saveProject(const QString &path);
    bool saveQuorvelShow(const QString &path);
    // True when the path's suffix is one of the bundle extensions (case-sensitive).
    static bool isBundlePath(const QString &path);
    // The project extension of the bundle's brand, or a null text.
    static QString projectExtensionForBundlePath(const QString &path);
    // The brand's file magic for a lower-case project extension, else 0.
    static std::uint32_t zithMagicForExtension(const QString &extension);
    // The embedded-resource types of the last conversion's project: layout images, and
    // media clips too for a bundle.
    std::uint32_t embeddedResourceTypes() const;
    // The output project of the last conversion, or null before the first.
    const QuorvelOrinthProject *getOutputProject() const;

    // ---- Identifier maps ----
    // Empties every map and makes every font number free, as before the first conversion.
    void cleanupLocalMaps();

    std::int32_t getQuorvelFunctionId(std::uint32_t id) const;
    std::int32_t getQuorvelFixtureId(std::uint32_t id) const;
    std::int32_t getQuorvelFixtureElementId(std::uint32_t id) const;
    std::int32_t getQuorvelControllerIdFromOutputNodeId(std::uint32_t id) const;
    std::int32_t getQuorvelControllerIdFromOutputNodeUserNum(std::uint32_t number) const;
    std::int32_t getQuorvelUniverseId(const QuorvelUniverseData &data) const;
    std::int32_t getQuorvelKinetPowerSupplyId(std::uint32_t nodeId, std::uint32_t supplyId) const;
    std::int32_t getQuorvelGroupId(std::uint32_t id) const;
    std::int32_t getQuorvelMediaClipId(std::uint32_t id) const;
    std::int32_t getQuorvelMediaSlotId(std::uint32_t id) const;
    // Records that keep their version-1 id.
    std::int32_t getQuorvelPixelMatrixId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelSceneId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelTimelineId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelTriggerFlagId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelTextPresetId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelFontId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelWnbConfigId(std::uint32_t id) const { return std::int32_t(id); }
    std::int32_t getQuorvelDaliSceneId(std::uint32_t id) const { return std::int32_t(id); }
    // -1 for the version-1 "no interface" index 255.
    std::int32_t getQuorvelDaliInterfaceId(std::uint32_t index) const;
    std::int32_t getQuorvelNetworkPrimaryId() const { return networkPrimaryId; }

    bool isFontNumberFree(unsigned number) const;
    void takeFontNumber(unsigned number);
    // Takes and returns the lowest free font number, -1 when all are taken.
    int takeLowestFreeFontNumber();

    // The path of the folder a bundle was expanded into, empty for a plain project file.
    const QString &getBundleFolderPath() const { return bundleFolderPath; }

    // The identifier state of one conversion. Filled by the converters in step order,
    // emptied at the start of the next conversion.
    std::int32_t networkPrimaryId = -1;
    std::map<std::uint32_t, std::uint32_t> libraryFunctionIdLookup;
    std::map<std::uint32_t, std::uint32_t> functionIdLookup;
    std::map<std::uint32_t, std::uint32_t> fixtureIdLookup;
    std::map<std::uint32_t, std::uint32_t> fixtureElementIdLookup;
    std::map<std::uint32_t, std::uint32_t> controllerIdLookup;
    std::map<std::uint32_t, std::uint32_t> controllerUserNumberLookup;
    std::map<QuorvelUniverseData, std::uint32_t> createdUniverseMap;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> kinetPowerSupplyIdLookup;
    std::map<ZithRemoteDeviceKey, std::uint32_t> remoteDeviceIdLookup;
    std::map<ZithRemoteDeviceKey, std::uint32_t> daliInterfaceIdLookup;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> qenUniverseIdLookup;
    std::map<std::uint32_t, std::uint32_t> groupIdLookup;
    std::map<std::uint32_t, std::uint32_t> mediaClipIdLookup;
    std::map<std::uint32_t, std::uint32_t> mediaSlotIdLookup;
    std::map<std::uint32_t, bool> powerSupplyAddressMergeable;
    std::map<std::uint32_t, std::set<std::uint32_t>> powerSupplyIdsByAddress;
    std::map<std::uint32_t, std::uint8_t> powerSupplyMergeFailures;
    std::map<std::uint32_t, std::uint32_t> powerSupplySubnets;
    std::map<std::uint32_t, std::vector<std::uint32_t>> powerSupplyPortUniverses;
    std::map<std::uint32_t, boost::dynamic_bitset<>> powerSupplyPatchedPorts;
    // A set bit is a free dynamic-text font number.
    std::bitset<fontNumberCount> freeFontNumbers;

private:
    ShowConverterApp(int &argc, char **argv);

    // Start-up steps whose libraries live in other parts of the program.
    void loadFixtureLibrary(const QString &systemLibraryPath, const QString &userLibraryPath,
                            const QString &downloadsPath);
    void createOnlineFixtureLibrary(const QString &systemLibraryPath,
                                    const QString &userLibraryPath, const QString &downloadsPath);
    void loadKinetPowerSupplyTable();
    void registerPanelStreamTypes();

    // Steps 3 to 22 inside the output database's edit transaction.
    bool convertShowComponents(ProgressHandler &progress);
    // Destroys the global version-1 show, if there is one.
    void destroyZithShow();
    void warnAboutCustomWebInterfaces();
    void embedResourcesAndCommit(Archive::EditContext &context);

    static ShowConverterApp *s_instance;

    QString m_commandLineFile;
    QString bundleFolderPath;
    std::unique_ptr<QuorvelOrinthProject> outputProject;
};

// The log callback: hands each line to the window, failures and warnings (below level 132)
// to the Errors pane, the rest to the Report pane. Lines are UTF-8.
void forwardLogMessage(std::uint32_t level, long time, const char *text, void *user);

// The progress callback of a conversion; the user data is the window's progress bar.
void showConversionProgress(std::uint32_t value, std::uint32_t maximum, void *user);

// A name as the version-2 records keep it: every line feed becomes one blank.
QString singleLineName(const QString &text);
