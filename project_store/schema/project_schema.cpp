/*
 * Defines the array layout and the creation settings of a project database. These are the static
 * table arrayInit, a variant of it with an extra untracked usage array, and the project's folder
 * and file names. It also provides the functions that fill the database and open initialisers.
 * initialiseOpenInitialiser serialises this build's ArchiveMetaData through the QDataStream
 * operator from metadata.cpp, with the current version, software version and revision.
 * getOnlyObjectId combines the archive's count and iterator calls to find the single object of an
 * array.
 */
#include "project_store/schema/project_schema.h"

#include <climits>
#include <iterator>
#include <vector>

#include <QDataStream>

#include "project_store/schema/metadata.h"

namespace {
// This is the options value of every row of arrayInit. The usage row combines it with
// Array::UntrackedSplit.
constexpr std::uint32_t BinaryStream = 0x80000000u;
}

// Rows are in creation, load and save order, not in id order. For example, fixture_model (34)
// comes before fixture (2), and the interface rows 22, 25, 26, 27 and 39, then 35, come after 42.
// The end row must stay last, because arrayInitWithUsage inserts in front of the last element.
const Archive::ArrayInitialiser arrayInit[43] = {
    {0, BinaryStream, QStringLiteral("misc"), 15},
    {1, BinaryStream, QStringLiteral("function"), 128},
    {34, BinaryStream, QStringLiteral("fixture_model"), 40000},
    {2, BinaryStream, QStringLiteral("fixture"), 40000},
    {3, BinaryStream, QStringLiteral("fixture_element"), 60000},
    {4, BinaryStream, QStringLiteral("fixture_instance"), 40000},
    {5, BinaryStream, QStringLiteral("group"), 1024},
    {6, BinaryStream, QStringLiteral("scene"), 500},
    {7, BinaryStream, QStringLiteral("media_clip"), 256},
    {8, BinaryStream, QStringLiteral("pixel_matrix"), 256},
    {9, BinaryStream, QStringLiteral("frame_array"), 1000},
    {10, BinaryStream, QStringLiteral("custom_preset"), 256},
    {11, BinaryStream, QStringLiteral("dynamic_text_font"), 128},
    {12, BinaryStream, QStringLiteral("dali_interface"), 200},
    {13, BinaryStream, QStringLiteral("dali_scene"), 16},
    {14, BinaryStream, QStringLiteral("timeline"), 500},
    {15, BinaryStream, QStringLiteral("cuelist"), 500},
    {16, BinaryStream, QStringLiteral("trigger"), 1024},
    {17, BinaryStream, QStringLiteral("condition"), 4096},
    {18, BinaryStream, QStringLiteral("action"), 4096},
    {19, BinaryStream, QStringLiteral("controller"), 40},
    {20, BinaryStream, QStringLiteral("remote_device"), 1024},
    {21, BinaryStream, QStringLiteral("kinet_power_supply"), 10000},
    {23, BinaryStream, QStringLiteral("layout"), 64},
    {24, BinaryStream, QStringLiteral("interface_page"), 10240},
    {28, BinaryStream, QStringLiteral("object_folder"), 256},
    {29, BinaryStream, QStringLiteral("trigger_script"), 256},
    {30, BinaryStream, QStringLiteral("universe"), 10000},
    {31, BinaryStream, QStringLiteral("dimmercurve"), 32},
    {32, BinaryStream, QStringLiteral("crossfadepath"), 16},
    {33, BinaryStream, QStringLiteral("fxtable"), 32},
    {36, BinaryStream, QStringLiteral("composition"), 100},
    {38, BinaryStream, QStringLiteral("pixture_container"), 64},
    {40, BinaryStream, QStringLiteral("io_module"), 256},
    {41, BinaryStream, QStringLiteral("io_module_instance"), 32768},
    {42, BinaryStream, QStringLiteral("project_replication"), 50},
    {22, BinaryStream, QStringLiteral("interface_configuration"), 40},
    {25, BinaryStream, QStringLiteral("interface_page_switcher"), 10240},
    {26, BinaryStream, QStringLiteral("interface_control"), 163840},
    {27, BinaryStream, QStringLiteral("interface_theme"), 40},
    {39, BinaryStream, QStringLiteral("interface_font"), 160},
    {35, BinaryStream, QStringLiteral("user_interface_state"), 12},
    {0xFFFFFFFFu, 0, QString(), 0},
};

// The table is built once on the first call and kept in a function-local static. Every call
// therefore returns the same pointer, and it stays valid for the rest of the program.
const Archive::ArrayInitialiser *arrayInitWithUsage()
{
    // The untracked stream split marks an array whose changes the store does not track: it
    // is skipped when the database is loaded or saved and never makes it modified.
    static const Archive::ArrayInitialiser usageRow{
        37, BinaryStream | Archive::Array::UntrackedSplit, QStringLiteral("usage"), 26};
    static const std::vector<Archive::ArrayInitialiser> rows = [] {
        // Copies all 43 rows of arrayInit, including its end row.
        std::vector<Archive::ArrayInitialiser> table(std::begin(arrayInit), std::end(arrayInit));
        // end() - 1 places usage just before the end row. The result has 44 rows and the end row
        // is still last.
        table.insert(table.end() - 1, usageRow);
        return table;
    }();
    return rows.data();
}

const QString migrationFileName = QStringLiteral(".migration");

namespace Quorvel {

const QString archiveFolderName = QStringLiteral("archive.qorv");
const QString archiveHiddenFileName = QStringLiteral(".quorvel_project");
const QString projectResourcesFolderName = QStringLiteral("resources");
const QString projectMediaImagesFolderName = QStringLiteral("media_images");
const QString projectWebInterfaceFolderName = QStringLiteral("web_interface");
const QString projectCustomThemeFolderName = QStringLiteral("custom_theme");
const QString projectIoModulesFolderName = QStringLiteral("io_modules");
const QString projectCustomCertificateFolderName = QStringLiteral("custom_certificate");

Archive::DatabaseInitialiser projectDatabaseInitialiser()
{
    Archive::DatabaseInitialiser init;
    init.name = QStringLiteral("Quorvel");
    init.singleFile = false;
    init.binary = true;
    init.binaryExtension = QStringLiteral("qorv");
    init.textExtension = QStringLiteral("qorvt");
    // This is the same text as archiveHiddenFileName.
    init.hiddenFileName = QStringLiteral(".quorvel_project");
    init.streamVersion = archiveVersion;
    // Both delays are set to INT_MAX, the largest int. This is how automatic saving is switched
    // off here.
    init.autoSaveDelay = INT_MAX;
    init.longestAutoSaveDelay = INT_MAX;
    return init;
}

void initialiseOpenInitialiser(Archive::OpenInitialiser &init)
{
    // currentVersion is 1, which is nonzero, so the block written below includes the revision.
    const ArchiveMetaData metadata(ArchiveMetaData::currentVersion, SoftwareVersion::currentVersion,
                                   BuildInfo::getBuildRevision());
    // Clearing first means metadata holds only this block afterwards, whatever it held before.
    init.metadata.clear();
    QDataStream stream(&init.metadata, QIODevice::WriteOnly);
    stream << metadata;
}

std::uint32_t getOnlyObjectId(std::uint32_t arrayId, std::uint32_t dbId)
{
    // Raises 3 or 8 for a database or array that does not exist.
    const Archive::Array *array = Archive::getDb(dbId)->findArray(arrayId);
    (void)array;
    // Any count other than 1 answers 0xFFFFFFFF before any iteration. Examples are an empty array,
    // or an array with two objects.
    if (Archive::getArrayObjectCount(arrayId, dbId) != 1)
        return 0xFFFFFFFFu;
    // An exception while iterating is caught here and answers 0xFFFFFFFF, the same as an empty
    // array. Only the lookup above lets its exception through to the caller.
    try {
        Archive::Iterator<Archive::ObjectBase> it = Archive::getIterator(arrayId, dbId);
        // The count was 1, so the first object found is the only one. If next() is false, the code
        // falls through to 0xFFFFFFFF.
        if (it.next())
            return it.current().objectId();
    } catch (...) {
    }
    return 0xFFFFFFFFu;
}

} // namespace Quorvel
