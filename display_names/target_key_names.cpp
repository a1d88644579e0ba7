#include "display_names/target_key_names.h"

#include <algorithm>
#include <set>

#include <QObject>

#include "display_names/enumeration_texts.h"
#include "display_names/name_rules.h"
#include "display_names/object_names.h"
#include "model/dali/dali_interface.h"
#include "model/editor_state/browser_model_path.h"
#include "model/fixtures/fixture_model.h"
#include "model/groups/group.h"
#include "model/patching/fixture.h"
#include "model/patching/fixture_element.h"
#include "model/pixels/pixel_matrix.h"
#include "project_store/schema/class_registration.h"

namespace Quorvel {

namespace {

using namespace NameRules;

constexpr std::uint32_t DaliInterfaceArray = 12;

// Asks the controller names for no brand's type name.
constexpr HardwareVariant NoTypeName = HardwareVariant(3);

// The groups a walk over nested groups has entered.
using VisitedGroups = std::set<std::uint32_t>;

// The model id of a fixture; none for a missing fixture.
std::uint32_t fixtureModelId(std::uint32_t fixtureId)
{
    const Archive::ConstObjectPtr<Fixture> fixture =
        readCommitted<Fixture>(Fixture::ArrayId, fixtureId);
    return fixture ? fixture->modelId : NoObject;
}

// The name of a fixture element as its own fixture's model names it.
QString fixtureElementName(std::uint32_t elementId)
{
    const Archive::ConstObjectPtr<FixtureElement> element =
        readCommitted<FixtureElement>(FixtureElement::ArrayId, elementId);
    if (!element)
        return QString();
    return modelElementName(fixtureModelId(element->fixtureId), element->modelElementId)
        .value_or(QString());
}

// The model's name for the patch point type, which may be empty; empty without a model.
QString patchPointName(const Archive::ConstObjectPtr<FixtureModel> &model, PatchPointType type)
{
    return model ? model->getPatchPointName(type) : QString();
}

QString fixturePatchPointName(std::uint32_t fixtureId, PatchPointType type)
{
    return patchPointName(
        readCommitted<FixtureModel>(FixtureModel::ArrayId, fixtureModelId(fixtureId)), type);
}

QString pixturePatchPointName(std::uint32_t containerId, std::uint32_t slot, PatchPointType type)
{
    const std::optional<Pixture> pixture = pixtureIn(containerId, slot);
    return pixture ? patchPointName(fixtureModelOf(*pixture), type) : QString();
}

// Ids come from stored keys and records: one beyond the caller's set is left out.
void setBit(boost::dynamic_bitset<> &bits, std::uint32_t id)
{
    if (id < bits.size())
        bits.set(id);
}

void addPixelMatrixContents(std::uint32_t pixelMatrixId, boost::dynamic_bitset<> &fixtures,
                            boost::dynamic_bitset<> &elements)
{
    const Archive::ConstObjectPtr<PixelMatrix> matrix =
        readCommitted<PixelMatrix>(PixelMatrix::ArrayId, pixelMatrixId);
    if (!matrix)
        return;
    for (const auto &placed : matrix->getFixtures()) {
        const PixelMatrixContentKey &content = placed.first;
        if (content.elementId != PixelMatrixContentKey::WholeFixture)
            setBit(elements, content.elementId);
        else
            setBit(fixtures, content.fixtureId);
    }
}

void addDaliGroupContents(std::uint32_t interfaceId, std::uint32_t groupNumber,
                          boost::dynamic_bitset<> &fixtures)
{
    const Archive::ConstObjectPtr<DaliInterface> interface =
        readCommitted<DaliInterface>(DaliInterfaceArray, interfaceId);
    if (!interface)
        return;
    const auto group = interface->groups.find(groupNumber);
    if (group == interface->groups.end())
        return;
    // A stored interface may keep fewer address slots than there are addresses.
    const std::size_t addressCount =
        std::min<std::size_t>(group->second.members.size(), interface->shortAddresses.size());
    for (std::size_t address = 0; address < addressCount; ++address) {
        const std::uint32_t fixtureId = interface->shortAddresses[address];
        if (group->second.members.test(address) && fixtureId != DaliInterface::NoFixture)
            setBit(fixtures, fixtureId);
    }
}

void addContents(const FixOrGroupKey &key, boost::dynamic_bitset<> &fixtures,
                 boost::dynamic_bitset<> &elements, VisitedGroups &visited)
{
    switch (key.getType()) {
    case FixOrGroupKey::FixtureKey: setBit(fixtures, key.getFixtureId()); break;
    case FixOrGroupKey::DaliFixtureKey: setBit(fixtures, key.getDaliFixtureId()); break;
    case FixOrGroupKey::FixtureElementKey: setBit(elements, key.getFixtureElementId()); break;
    case FixOrGroupKey::GroupKey: {
        // The group model keeps groups from holding each other, but a damaged project can
        // still hold such a loop: a group already entered is not entered again.
        if (!visited.insert(key.getGroupId()).second)
            break;
        const Archive::ConstObjectPtr<Group> group =
            readCommitted<Group>(Group::ArrayId, key.getGroupId());
        if (group) {
            for (const FixOrGroupKey &member : group->getKeys())
                addContents(member, fixtures, elements, visited);
        }
        break;
    }
    case FixOrGroupKey::PixelMatrixKey:
        addPixelMatrixContents(key.getPixelMatrixId(), fixtures, elements);
        break;
    case FixOrGroupKey::DaliGroupKey:
        addDaliGroupContents(key.getDaliInterfaceId(), key.getDaliGroupNumber(), fixtures);
        break;
    default: break; // the other targets hold no fixtures of their own
    }
}

// The browser paths show each key under its plain display name.
QString browserKeyName(const FixOrGroupKey &key)
{
    return getFixOrGroupName(key, false, false);
}

// Installed before main, so that every program with the display names names its browser
// paths.
[[maybe_unused]] const bool browserNamesInstalled =
    (BrowserModelPath::setKeyNameFunction(&browserKeyName), true);

} // namespace

QString getFixOrGroupName(const FixOrGroupKey &key, bool withFixture, bool withoutNumbers,
                          bool *usedDefault)
{
    switch (key.getType()) {
    case FixOrGroupKey::FixtureKey: return getFixtureName(key.getFixtureId(), !withoutNumbers);
    case FixOrGroupKey::DaliFixtureKey:
        return getFixtureName(key.getDaliFixtureId(), !withoutNumbers);
    case FixOrGroupKey::FixtureElementKey:
        // With its fixture, the element is always shown under the fixture's number.
        return withFixture ? getFixtureOrFixtureElementName(key.getFixtureId(),
                                                            key.getFixtureElementId(), true)
                           : fixtureElementName(key.getFixtureElementId());
    case FixOrGroupKey::GroupKey:
        return getGroupName(key.getGroupId(), !withoutNumbers, usedDefault);
    case FixOrGroupKey::PixelMatrixKey:
        return getPixelMatrixName(key.getPixelMatrixId(), usedDefault);
    case FixOrGroupKey::ScenesKey: return QObject::tr("Scenes");
    case FixOrGroupKey::DaliInterfaceKey:
        return getDaliInterfaceName(key.getDaliInterfaceId(), usedDefault);
    case FixOrGroupKey::DaliGroupKey:
        return getDaliGroupName(key.getDaliInterfaceId(), key.getDaliGroupNumber(), !withoutNumbers,
                                usedDefault);
    case FixOrGroupKey::FixturePatchPointKey:
        return fixturePatchPointName(key.getFixtureId(), PatchPointType(key.byte(3)));
    case FixOrGroupKey::ControllerKey:
        return getControllerName(key.getControllerId(), true, NoTypeName, usedDefault);
    case FixOrGroupKey::PixtureKey:
        return getPixtureName(key.getPixtureContainerId(), key.getPixtureNumber(), true);
    case FixOrGroupKey::CompositionKey:
        return getCompositionName(key.getCompositionId(), usedDefault);
    case FixOrGroupKey::ContentTargetKey:
        return getContentTargetName(ContentTargetType(key.byte(3)));
    case FixOrGroupKey::ContentTargetInstanceKey:
        return getContentTargetInstanceName((unsigned(key.byte(3)) << 8) + key.byte(4));
    case FixOrGroupKey::MasksKey: return QObject::tr("Masks");
    case FixOrGroupKey::ContentMaskKey:
        return getContentMaskName(key.getContentMaskId(), usedDefault);
    case FixOrGroupKey::AllFixturesKey: return QObject::tr("All Fixtures");
    case FixOrGroupKey::PixturePatchPointKey:
        return pixturePatchPointName(key.getPixtureContainerId(), key.getPixtureNumber(),
                                     PatchPointType(key.byte(6)));
    default: return QString();
    }
}

void getContentsFromKey(const FixOrGroupKey &key, boost::dynamic_bitset<> &fixtures,
                        boost::dynamic_bitset<> &elements)
{
    VisitedGroups visited;
    addContents(key, fixtures, elements, visited);
}

bool checkNameIsUnique(unsigned int groupId, const FixOrGroupKey &key, const QString &name)
{
    const Archive::ConstObjectPtr<Group> group = readCommitted<Group>(Group::ArrayId, groupId);
    if (!group)
        return true;
    for (const FixOrGroupKey &member : group->getKeys()) {
        if (member == key)
            continue;
        if (getFixOrGroupName(member, false, false).compare(name, Qt::CaseSensitive) == 0)
            return false;
    }
    return true;
}

} // namespace Quorvel

// Keeps the installation of the browser names in every program that links the library.
QUORVEL_REGISTRATION_ANCHOR(display_names)
