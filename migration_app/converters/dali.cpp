/*
 * Converts version-1 DALI interfaces and DALI scenes into version-2 records. DaliConversion holds
 * the context and the version-1 show. convertInterfaces builds each interface from its test
 * settings, groups and address table, then adds it under its version-1 id. convertScenes numbers
 * each scene by its version-1 id in the misc scene directory. Both map a DALI fixture to a
 * version-2 fixture through the show's DALI-to-fixture map and the context's fixture ids, so a
 * fixture the context has no id for counts as not converted. A failing group, patch entry, scene
 * level or record is logged at error level and left out, and the conversion goes on.
 */
#include "migration_app/converters/dali.h"

#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "migration_app/converters/target_keys.h"
#include "model/dali/dali_interface.h"
#include "model/dali/dali_scene.h"
#include "project_store/archive/directory.h"
#include "project_store/schema/project_schema.h"

#include <QByteArray>

#include <map>

namespace Converters {

namespace {

constexpr std::uint32_t daliInterfaceArrayId = 12;
// The answer of the show's DALI-to-fixture map when it has no fixture, and fixtureOf's answer when
// there is no version-2 fixture.
constexpr std::uint32_t noId = 0xFFFFFFFFu;
// An address-table slot that holds no DALI fixture.
constexpr std::uint16_t emptyAddressEntry = 0xFFFF;

// Makes a text ready to pass as a %s argument of a log line.
QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Holds no state of its own besides the two references, so each public entry point builds a fresh
// one.
class DaliConversion
{
public:
    explicit DaliConversion(ConversionContext &context)
        : m_context(context),
          m_show(context.zithShow())
    {}

    void convertInterfaces();
    void convertScenes();

private:
    void convertInterface(Zith::DALIInterface &zithInterface);
    void addGroups(Zith::DALIInterface &zithInterface, DaliInterface &daliInterface,
                   const QByteArray &interfaceName);
    void patchFixtures(Zith::DALIInterface &zithInterface, DaliInterface &daliInterface,
                       const QByteArray &interfaceName);
    void convertScene(const Zith::DALIScene &zithScene, DaliSceneDirectory &directory);
    // The version-2 fixture of a DALI fixture, noId when it has none. `failure` says why, to
    // complete "Failed to ... , because ".
    std::uint32_t fixtureOf(std::uint32_t daliFixtureId, QString &failure) const;
    // How messages name a DALI fixture: by the fixture it belongs to, else by its own id.
    QString daliFixtureLabel(std::uint32_t daliFixtureId) const;
    const Zith::Fixture *zithFixtureOf(std::uint32_t daliFixtureId) const;

    // Borrowed, so the context and its show must outlive the conversion.
    ConversionContext &m_context;
    Zith::ZithShow &m_show;
};

void DaliConversion::convertInterfaces()
{
    if (m_show.daliInterfaces.count() == 0)
        return;
    Logging::_gLog(LogLevel::Info, "Converting DALI interfaces...");
    for (Zith::DALIInterface &zithInterface : m_show.daliInterfaces)
        convertInterface(zithInterface);
}

void DaliConversion::convertInterface(Zith::DALIInterface &zithInterface)
{
    // Used only to name the interface in messages.
    const QByteArray name = utf8(zithNameOrNumber(zithInterface.name, zithInterface.getId()));
    Archive::ObjectPtr<DaliInterface> daliInterface(new DaliInterface);
    daliInterface->setName(ConverterHelper::convertUtf8StringToQString(zithInterface.name));
    // The version-2 number is one above the version-1 id, so interface id 0 becomes number 1.
    daliInterface->number = zithInterface.getId() + 1u;
    daliInterface->hasOwnTestSettings = zithInterface.emergencyTestEnabled;
    daliInterface->testSettings.flag1 = zithInterface.testFlag1;
    daliInterface->testSettings.flag2 = zithInterface.testFlag2;
    daliInterface->setEmergencyTestSchedule(
        FirstDaliTest,
        ConverterHelper::convertDaliEmergencyTestSchedule(zithInterface.firstTestSchedule));
    daliInterface->setEmergencyTestSchedule(
        SecondDaliTest,
        ConverterHelper::convertDaliEmergencyTestSchedule(zithInterface.secondTestSchedule));
    // Groups and patch go into the object before the add, so a refused add leaves nothing behind
    // to take out.
    addGroups(zithInterface, *daliInterface, name);
    patchFixtures(zithInterface, *daliInterface, name);

    // Interfaces keep their version-1 ids.
    if (!addRecord(daliInterfaceArrayId, daliInterface, zithInterface.getId())) {
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert the dali interface %s, because the project holds no "
                       "more DALI interfaces",
                       name.constData());
    }
}

void DaliConversion::addGroups(Zith::DALIInterface &zithInterface, DaliInterface &daliInterface,
                               const QByteArray &interfaceName)
{
    for (Zith::DALIGroup &zithGroup : zithInterface.groups) {
        const std::uint32_t number = zithGroup.groupNumber;
        // A number already present takes the later group's name and members.
        if (daliInterface.addGroup(number) == DaliInterface::NoGroup
            && daliInterface.groups.count(number) == 0) {
            Logging::_gLog(LogLevel::Error,
                           "Failed to convert the DALI group %s of dali interface %s, because "
                           "its number %u is not between 0 and 15",
                           utf8(zithNameOrNumber(zithGroup.name, zithGroup.getId())).constData(),
                           interfaceName.constData(), number);
            continue;
        }
        DaliGroup &group = daliInterface.groups[number];
        setDaliGroupName(group, ConverterHelper::convertUtf8StringToQString(zithGroup.name));
        // The member list is copied unchanged; it is not mapped through any fixture ids.
        group.members = zithGroup.members;
    }
}

void DaliConversion::patchFixtures(Zith::DALIInterface &zithInterface, DaliInterface &daliInterface,
                                   const QByteArray &interfaceName)
{
    // Each non-empty slot holds a DALI fixture id.
    for (const std::uint16_t daliFixtureId : zithInterface.addressTable) {
        if (daliFixtureId == emptyAddressEntry)
            continue;
        const Zith::DALIFixture *daliFixture = m_show.daliFixtures.find(daliFixtureId);
        // The table of another interface's fixture is not this interface's to patch.
        if (daliFixture && daliFixture->interfaceId != zithInterface.getId())
            continue;
        QString failure;
        std::uint32_t fixtureId = noId;
        if (!daliFixture) {
            failure = QStringLiteral("the show has no such DALI fixture");
        } else {
            fixtureId = fixtureOf(daliFixtureId, failure);
            // The address is checked only once the fixture resolves, so the reason from fixtureOf
            // takes precedence. An address at or above AddressCount is rejected.
            if (fixtureId != noId && daliFixture->shortAddress >= DaliInterface::AddressCount)
                failure = QStringLiteral("its short address %1 is not between 0 and 63")
                              .arg(daliFixture->shortAddress);
        }
        if (!failure.isEmpty()) {
            Logging::_gLog(LogLevel::Error, "Failed to patch %s to dali interface %s, because %s",
                           utf8(daliFixtureLabel(daliFixtureId)).constData(),
                           interfaceName.constData(), utf8(failure).constData());
            continue;
        }
        // A non-empty failure was ruled out above, so daliFixture is not null here.
        daliInterface.patch(daliFixture->shortAddress, fixtureId);
    }
}

const Zith::Fixture *DaliConversion::zithFixtureOf(std::uint32_t daliFixtureId) const
{
    // noId here means the DALI fixture belongs to no version-1 fixture.
    const std::uint32_t zithFixtureId = m_show.mapDALIIdToFixId(daliFixtureId);
    return zithFixtureId == noId ? nullptr : m_show.fixtures.find(zithFixtureId);
}

QString DaliConversion::daliFixtureLabel(std::uint32_t daliFixtureId) const
{
    const Zith::Fixture *zithFixture = zithFixtureOf(daliFixtureId);
    return zithFixture
               ? QStringLiteral("fixture %1").arg(zithFixtureLabel(m_show, zithFixture->getId()))
               : QStringLiteral("DALI fixture %1").arg(daliFixtureId);
}

std::uint32_t DaliConversion::fixtureOf(std::uint32_t daliFixtureId, QString &failure) const
{
    const Zith::Fixture *zithFixture = zithFixtureOf(daliFixtureId);
    if (!zithFixture) {
        failure = QStringLiteral("it belongs to no fixture");
        return noId;
    }
    // -1 means the context recorded no version-2 fixture for this version-1 fixture.
    const std::int32_t fixtureId = m_context.getQuorvelFixtureId(zithFixture->getId());
    if (fixtureId == -1) {
        failure = QStringLiteral("the fixture wasn't converted");
        return noId;
    }
    return std::uint32_t(fixtureId);
}

void DaliConversion::convertScenes()
{
    if (m_show.daliScenes.count() == 0)
        return;
    Logging::_gLog(LogLevel::Info, "Converting DALI scenes...");
    const Archive::ObjectPtr<DaliSceneDirectory> directory =
        directoryForEditing<DaliSceneDirectory>(Quorvel::MiscDaliSceneDirectory);
    for (const Zith::DALIScene &zithScene : m_show.daliScenes)
        convertScene(zithScene, *directory);
}

void DaliConversion::convertScene(const Zith::DALIScene &zithScene, DaliSceneDirectory &directory)
{
    const QByteArray name = utf8(zithNameOrNumber(zithScene.name, zithScene.getId()));
    Archive::ObjectPtr<DaliScene> scene(new DaliScene);
    scene->setName(ConverterHelper::convertUtf8StringToQString(zithScene.name));
    // Keyed by version-2 fixture id. If two DALI fixtures map to the same fixture, the later level
    // in the scene's order replaces the earlier one.
    std::map<std::uint32_t, std::uint8_t> levels;
    for (const auto &[daliFixtureId, level] : zithScene.levels) {
        QString failure;
        const std::uint32_t fixtureId = fixtureOf(daliFixtureId, failure);
        if (fixtureId != noId) {
            levels[fixtureId] = level;
            continue;
        }
        // A level that cannot be mapped is left out, and the scene is still made.
        Logging::_gLog(LogLevel::Error, "Failed to add %s to the dali scene %s, because %s",
                       utf8(daliFixtureLabel(daliFixtureId)).constData(), name.constData(),
                       utf8(failure).constData());
    }
    scene->levels = levels;

    const std::uint32_t zithId = zithScene.getId();
    // If the context answers -1, the cast gives 0xFFFFFFFF, which is newRecordId, and the array
    // chooses the id.
    const std::uint32_t id = std::uint32_t(m_context.getQuorvelDaliSceneId(zithId));
    // The scene's number is its version-1 id, for example scene 4 becomes number 4. A number the
    // directory already holds passes on as the store's error.
    if (!addNumberedRecord(directory, decimal(zithId), scene, id)) {
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert the dali scene %s, because the project holds no more "
                       "DALI scenes",
                       name.constData());
    }
}

} // namespace

void convertDALIShowComponent(ConversionContext &context)
{
    // Interfaces first, then scenes, each with its own DaliConversion.
    convertDaliInterfaces(context);
    convertDaliScenes(context);
}

void convertDaliInterfaces(ConversionContext &context)
{
    DaliConversion(context).convertInterfaces();
}

void convertDaliScenes(ConversionContext &context)
{
    DaliConversion(context).convertScenes();
}

} // namespace Converters
