/*
 * Turns the version-1 show's reference groups into version-2 groups in two passes over the show's
 * group list. The first pass maps the version-1 system groups onto the project's own and creates
 * every user or fixture-type group, recording each version-1 id in the context's groupIdLookup.
 * The second pass converts each group's members through that lookup, so a member may name a group
 * converted later in the list. Groups that get no mapping, whether skipped, lacking a fixture
 * model or out of room, receive no members.
 */
#include "migration_app/converters/groups.h"

#include "fixture_library/fixture_library.h"
#include "frelm_core/logging.h"
#include "legacy_show/timeline/zith_show.h"
#include "migration_app/conversion_context.h"
#include "migration_app/converters/converter_helper.h"
#include "migration_app/converters/converter_store.h"
#include "migration_app/converters/target_keys.h"
#include "model/fixtures/fixture_model.h"
#include "model/groups/group.h"
#include "project_store/archive/database.h"

#include <QObject>

#include <optional>

namespace Converters {

namespace {

// The version-1 system groups: everything, the pixel matrices and one that version 2 has
// no counterpart for.
constexpr std::uint32_t zithAllGroupsId = 0;
constexpr std::uint32_t zithPixelMatricesGroupId = 1;
constexpr std::uint32_t zithUnconvertedGroupId = 2;
// A manufacturer of 0xFFFF marks a group the user built by hand; any other value makes it a type
// group for one fixture model.
constexpr std::uint16_t ordinaryGroupManufacturer = 0xFFFF;

// Holds the context and its version-1 show for both passes; run drives them in order.
class GroupConversion
{
public:
    explicit GroupConversion(ConversionContext &context)
        : m_context(context),
          m_show(context.zithShow())
    {}

    void run();

private:
    void mapGroup(std::uint32_t zithId, std::uint32_t groupId);
    void addUserGroup(const Zith::ReferenceGroup &zithGroup);
    void addMembers(const Zith::ReferenceGroup &zithGroup, std::uint32_t groupId);
    void logMemberFailure(const Zith::ReferenceGroup &zithGroup, const QString &failure) const;

    ConversionContext &m_context;
    Zith::ZithShow &m_show;
};

void GroupConversion::run()
{
    Logging::_gLog(LogLevel::Info, "Converting groups...");
    // The four system groups as every project has them, "All Fixtures" listed in "All
    // Groups".
    Quorvel::addMissingGroups(0);

    // Every group exists before any member is converted, so that a group may hold one that
    // comes after it in the list.
    for (const Zith::ReferenceGroup &zithGroup : m_show.groups) {
        const std::uint32_t zithId = zithGroup.getId();
        // The three fixed ids are tested before specialGroupId, so a special id of 0, 1 or 2 takes
        // the fixed branch instead.
        if (zithId == zithAllGroupsId)
            mapGroup(zithId, Group::AllGroupsId);
        else if (zithId == zithPixelMatricesGroupId)
            mapGroup(zithId, Group::AllPixelMatricesId);
        else if (zithId == zithUnconvertedGroupId)
            continue;
        else if (std::int32_t(zithId) == m_show.specialGroupId)
            mapGroup(zithId, Group::UnpatchedDaliFixturesId);
        else
            addUserGroup(zithGroup);
    }

    for (const Zith::ReferenceGroup &zithGroup : m_show.groups) {
        if (zithGroup.getId() == zithAllGroupsId)
            continue;
        // Id 2 and any group whose creation failed are absent here, so their members are dropped.
        const auto mapped = m_context.groupIdLookup.find(zithGroup.getId());
        if (mapped != m_context.groupIdLookup.end())
            addMembers(zithGroup, mapped->second);
    }
}

void GroupConversion::mapGroup(std::uint32_t zithId, std::uint32_t groupId)
{
    // The first group of a number keeps it.
    m_context.groupIdLookup.emplace(zithId, groupId);
}

void GroupConversion::addUserGroup(const Zith::ReferenceGroup &zithGroup)
{
    Archive::ObjectPtr<Group> group(new Group);
    group->number = zithGroup.groupNumber;
    const bool typeGroup = zithGroup.manufacturerId != ordinaryGroupManufacturer;
    // A type group needs its model from the fixture library; with no library loaded, every type
    // group fails here.
    if (typeGroup) {
        const FixtureModelKey key{zithGroup.manufacturerId, zithGroup.modelKey};
        const FixtureLibrary *library = m_context.getFixtureLibrary();
        const FixtureModel *model = library ? library->getFixtureModel(key) : nullptr;
        if (!model) {
            // The log splits modelModeId into model (upper bits) and mode (low six bits): 131
            // prints as model 2, mode 3.
            Logging::_gLog(LogLevel::Error,
                           "Failed to convert group %s - unable to find the fixture model for "
                           "manufacturer %d, model %d, modeId %d",
                           zithNameOrNumber(zithGroup.name, zithGroup.getId()).toUtf8().constData(),
                           int(key.manufacturerId), int(key.modelModeId >> 6),
                           int(key.modelModeId & 0x3F));
            return;
        }
        group->modelManufacturer = key.manufacturerId;
        group->modelWord = key.modelModeId;
        // The name is always derived from the model, not taken from the version-1 name.
        group->setName(QObject::tr("All %1").arg(model->spec.name));
    } else {
        group->setName(ConverterHelper::convertUtf8StringToQString(zithGroup.name));
    }

    // The system groups take four places of the array; a show that uses every version-1 group
    // number has one group more than the rest holds.
    const std::optional<std::uint32_t> groupId = addRecord(Group::ArrayId, group);
    if (!groupId) {
        Logging::_gLog(LogLevel::Error,
                       "Failed to convert group %s, because the project holds no more groups",
                       zithNameOrNumber(zithGroup.name, zithGroup.getId()).toUtf8().constData());
        return;
    }
    // Type groups are listed under All Fixtures and hand-built ones under All Groups, so every new
    // group is reachable from one system group.
    Archive::ObjectPtr<Group> parent =
        Archive::getMod(Group::ArrayId, typeGroup ? Group::AllFixturesId : Group::AllGroupsId);
    // Group ids are narrowed to 16 bits to fit the key.
    parent->insertKey(FixOrGroupKey::group(static_cast<std::uint16_t>(*groupId)), -1);
    mapGroup(zithGroup.getId(), *groupId);
}

void GroupConversion::addMembers(const Zith::ReferenceGroup &zithGroup, std::uint32_t groupId)
{
    Archive::ObjectPtr<Group> group = Archive::getMod(Group::ArrayId, groupId);
    for (const Zith::FixOrGroupKey &zithKey : zithGroup.members) {
        // Each member's own reason: a kind that has none must not repeat the last one.
        QString failure;
        // The converter fills failure only for some null keys; the fallback message below covers
        // the rest.
        FixOrGroupKey key = convertFixOrGroupKey(m_context, zithKey, failure);
        if (key.isNull()) {
            if (failure.isEmpty())
                failure = QObject::tr("the member of kind %1 can't be converted").arg(zithKey.kind);
            logMemberFailure(zithGroup, failure);
            continue;
        }
        // The unpatched DALI group takes only DALI fixtures: fixture and fixture element keys are
        // rewritten as DALI fixture keys with the same number, and any other kind is rejected.
        if (groupId == Group::UnpatchedDaliFixturesId) {
            const std::uint8_t type = key.getType();
            if (type == FixOrGroupKey::FixtureKey || type == FixOrGroupKey::FixtureElementKey) {
                key = FixOrGroupKey::daliFixture(key.getNumber());
            } else if (type != FixOrGroupKey::DaliFixtureKey) {
                logMemberFailure(zithGroup, QObject::tr("the member isn't a fixture"));
                continue;
            }
        }
        // A member listed twice, the group itself or a group holding it is left out.
        if (group->canInsertKey(key))
            group->insertKey(key, -1);
    }
}

void GroupConversion::logMemberFailure(const Zith::ReferenceGroup &zithGroup,
                                       const QString &failure) const
{
    Logging::_gLog(LogLevel::Error, "Failed to convert group contents in group %s, because %s",
                   zithNameOrNumber(zithGroup.name, zithGroup.getId()).toUtf8().constData(),
                   failure.toUtf8().constData());
}

} // namespace

// Runs both passes; the lookup it fills is read by converters that run after it.
void convertReferenceGroupShowComponent(ConversionContext &context)
{
    GroupConversion(context).run();
}

} // namespace Converters
