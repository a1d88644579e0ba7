#pragma once

#include <cstdint>

#include <QString>

#include "project_store/archive/database.h"

// The array table of a version-2 project: 42 rows in the order in which a project database
// creates, loads and saves its arrays, then the end row {0xFFFFFFFF, 0, "", 0}. Every row is
// a binary stream file of its own (options 0x80000000). Array 37 does not exist.
extern const Archive::ArrayInitialiser arrayInit[43];

// The project's array table with one more array before the end row: "usage" (array 37),
// where the usage tracker keeps its records (ids 0 to 25). For a host that runs the
// tracker on its project database. The usage array is neither loaded nor saved, so a
// project's files are the same with it or without it.
const Archive::ArrayInitialiser *arrayInitWithUsage();

// Name of the package entry that holds the MigrationData record.
extern const QString migrationFileName;

namespace Quorvel {

// The stream version of the version-2 model, written into every archive stream.
constexpr std::uint16_t archiveVersion = 146;

constexpr std::uint32_t projectArrayCount = 42;

// Object ids of the singleton records in the "misc" array (array 0).
enum MiscObjectId : std::uint32_t {
    MiscProjectProperties = 0,
    MiscGuiFeatures = 2,
    MiscTimecodeBuses = 3,
    MiscAudioBuses = 4,
    MiscEthernetSources = 5,
    MiscWebInterfaceProperties = 6,
    MiscTriggerDirectory = 7,
    MiscDaliSceneDirectory = 8,
    MiscDaliProjectProperties = 9,
    MiscCustomProperties = 10,
    MiscTextSlotValues = 11,
    MiscResourceKeys = 12,
    MiscNonLocalControllerAddresses = 13,
    MiscIoMTypeTracker = 14,
};

extern const QString archiveFolderName;     // "archive.qorv"
extern const QString archiveHiddenFileName; // ".quorvel_project"
extern const QString projectResourcesFolderName;
extern const QString projectMediaImagesFolderName;
extern const QString projectWebInterfaceFolderName;
extern const QString projectCustomThemeFolderName;
extern const QString projectIoModulesFolderName;
extern const QString projectCustomCertificateFolderName;

// The settings with which a project database is created: name "Quorvel", a database
// folder of binary streams ("qorv", text "qorvt"), the hidden project file, stream version
// archiveVersion and automatic saving off.
Archive::DatabaseInitialiser projectDatabaseInitialiser();

// Writes this build's ArchiveMetaData into the initialiser's metadata.
void initialiseOpenInitialiser(Archive::OpenInitialiser &init);

// The id of the only object of an array, or 0xFFFFFFFF when it holds none or several (or
// iterating fails). A missing database or array throws its archive_exception (3 or 8).
std::uint32_t getOnlyObjectId(std::uint32_t arrayId, std::uint32_t dbId = 0);

} // namespace Quorvel
