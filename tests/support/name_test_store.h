#pragma once

// A project store for the tests of the display names: the project's arrays with the usage
// array, made current, with the usage records in place. A test puts in the objects it names,
// each under the id it chooses and committed at once, so the names (which read committed
// objects only) see them.
//
//     TestSupport::NameTestStore store;
//     store.put<Composition>(Composition::ArrayId, 4, [](Composition &c) { c.number = 4; });
//     store.fixture(5, 5, "Wash", store.fixtureModel(1, "Par", {"Cell 1", "Cell 2"}));
//
// Header-only: it needs the store, the model and the usage tracker, which the support
// library does not link.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include <QString>

#include "appengine/usage_tracker.h"
#include "model/dali/dali_interface.h"
#include "model/fixtures/fixture_model.h"
#include "model/groups/group.h"
#include "model/hardware/controller.h"
#include "model/keys/fix_or_group_key.h"
#include "model/patching/fixture.h"
#include "model/patching/fixture_element.h"
#include "project_store/schema/project_schema.h"
#include "support/scratch_database.h"

namespace TestSupport {

class NameTestStore : public ScratchDatabase
{
public:
    static constexpr std::uint32_t None = 0xFFFFFFFFu;

    NameTestStore() : ScratchDatabase(arrayInitWithUsage(), QStringLiteral("Names"))
    {
        committed([] { UsageTracker::ensureUsageRecords(); });
    }

    // Runs a change in a transaction of its own and commits it.
    static void committed(const std::function<void()> &change)
    {
        Archive::EditContext edit;
        change();
        edit.commit();
    }

    // Puts the object under the id (None: the lowest free one), committed; answers the id.
    static std::uint32_t put(std::uint32_t arrayId, std::uint32_t id, Archive::ObjectBase *object)
    {
        committed([&] {
            Archive::addObject(arrayId, id, Archive::ObjectPtr<Archive::ObjectBase>(object));
        });
        return id;
    }
    // A new T, its fields set by `set`, put under the id.
    template <class T>
    static std::uint32_t put(std::uint32_t arrayId, std::uint32_t id,
                             const std::function<void(T &)> &set)
    {
        auto *object = new T;
        set(*object);
        return put(arrayId, id, object);
    }

    // A fixture model with elements of these names, and patch point names by type.
    static std::uint32_t fixtureModel(std::uint32_t id, const QString &name,
                                      std::initializer_list<QString> elementNames,
                                      const std::map<std::uint32_t, QString> &patchPointNames = {})
    {
        auto *model = new FixtureModel;
        model->spec.name = name;
        for (const QString &elementName : elementNames) {
            FixtureModelElement element;
            element.name = elementName;
            model->elements.push_back(element);
        }
        model->patchPointNames = patchPointNames;
        return put(FixtureModel::ArrayId, id, model);
    }

    static std::uint32_t fixture(std::uint32_t id, std::uint16_t number, const QString &name,
                                 std::uint32_t modelId = None)
    {
        auto *fixture = new Fixture;
        fixture->number = number;
        fixture->name = name;
        fixture->modelId = modelId;
        return put(Fixture::ArrayId, id, fixture);
    }

    // The element at the index of its fixture's model.
    static std::uint32_t fixtureElement(std::uint32_t id, std::uint32_t fixtureId,
                                        std::uint16_t modelElementIndex)
    {
        auto *element = new FixtureElement;
        element->fixtureId = fixtureId;
        element->modelElementId = modelElementIndex;
        return put(FixtureElement::ArrayId, id, element);
    }

    // The group holds the keys in this order, as stored (no check against loops).
    static std::uint32_t group(std::uint32_t id, std::uint32_t number, const QString &name,
                               std::initializer_list<FixOrGroupKey> keys = {})
    {
        auto *group = new Group;
        group->number = number;
        group->setName(name);
        for (const FixOrGroupKey &key : keys)
            group->insertKey(key, -1);
        return put(Group::ArrayId, id, group);
    }

    static std::uint32_t controller(std::uint32_t id, HardwareType type, std::uint16_t number,
                                    const QString &name = QString())
    {
        auto *controller = new Controller;
        controller->setType(type);
        controller->number = number;
        controller->name = name;
        return put(Controller::ArrayId, id, controller);
    }

    // A DALI interface with fixtures patched to short addresses and groups by number.
    static std::uint32_t daliInterface(std::uint32_t id, std::uint32_t number, const QString &name,
                                       const std::map<std::uint8_t, std::uint32_t> &patch = {},
                                       const std::map<std::uint32_t, DaliGroup> &groups = {})
    {
        auto *interface = new DaliInterface;
        interface->number = number;
        interface->name = name;
        for (const auto &address : patch)
            interface->patch(address.first, address.second);
        for (const auto &group : groups)
            interface->insertGroup(group.first, group.second);
        return put(12, id, interface);
    }

    static DaliGroup daliGroup(const QString &name, std::initializer_list<unsigned> addresses)
    {
        DaliGroup group;
        group.name = name;
        for (unsigned address : addresses)
            group.members.set(address);
        return group;
    }

    // Records in the usage records that the controller uses the layout.
    static void layoutUsedByController(std::uint32_t layoutId, std::uint32_t controllerId)
    {
        committed([&] { UsageTracker::setLayoutUsedByController(layoutId, controllerId); });
    }
};

} // namespace TestSupport
