/*
 * Builds interim display names from a key's type byte. The type indexes kindWords. The collective
 * kinds return the bare word, and the fixture, DALI interface and controller kinds look up their
 * archive object and prefer its name. Every other case, including a failed lookup, falls back to
 * the kind word and a number.
 */
#include "model/editor_state/interim_key_names.h"

#include <iterator>

#include "model/dali/dali_interface.h"
#include "model/hardware/controller.h"
#include "model/patching/fixture.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/database.h"

namespace {

constexpr std::uint32_t DaliInterfaceArrayId = 12;

// The kind words by key type; index 0 is the all-zero key.
const char *const kindWords[] = {
    "",           "Fixture",        "Element",      "Group",          "Pixel Matrix",
    "Scenes",     "DALI Interface", "Fixture",      "DALI Group",     "Patch Point",
    "Controller", "Pixture",        "Composition",  "Content Target", "Content Target Instance",
    "Masks",      "Content Mask",   "All Fixtures", "Patch Point",
};

// The object's name, else the kind word and its user number; false when there is no object.
template <class T>
bool nameOfObject(std::uint32_t arrayId, std::uint32_t objectId, const QString &kindWord,
                  QString &name)
{
    // An archive exception or a missing object makes the helper answer false, so the caller uses
    // the numbered fallback.
    Archive::ConstObjectPtr<T> object;
    try {
        object = Archive::get(arrayId, objectId);
    } catch (const Archive::archive_exception &) {
        return false; // no project open, or it lacks the array
    }
    if (!object)
        return false;
    // For an unnamed fixture whose number is 12, this gives "Fixture 12".
    name = object->name.isEmpty() ? QStringLiteral("%1 %2").arg(kindWord).arg(object->number)
                                  : object->name;
    return true;
}

} // namespace

namespace Quorvel {

QString interimKeyDisplayName(const FixOrGroupKey &key)
{
    const std::uint8_t type = key.getType();
    // The table has 19 entries, so types 19 and above get the empty text, like the all-zero key.
    if (type == FixOrGroupKey::None || type >= std::size(kindWords))
        return QString();
    const QString kindWord = QLatin1String(kindWords[type]);
    QString name;
    switch (type) {
    case FixOrGroupKey::ScenesKey:
    case FixOrGroupKey::MasksKey:
    case FixOrGroupKey::AllFixturesKey: return kindWord;
    case FixOrGroupKey::FixtureKey:
        if (nameOfObject<Fixture>(Fixture::ArrayId, key.getFixtureId(), kindWord, name))
            return name;
        // A fixture that cannot be read falls through to the kind word with key.getNumber().
        break;
    case FixOrGroupKey::DaliFixtureKey:
        if (nameOfObject<Fixture>(Fixture::ArrayId, key.getDaliFixtureId(), kindWord, name))
            return name;
        break;
    case FixOrGroupKey::DaliInterfaceKey:
        if (nameOfObject<DaliInterface>(DaliInterfaceArrayId, key.getDaliInterfaceId(), kindWord,
                                        name))
            return name;
        break;
    case FixOrGroupKey::ControllerKey:
        if (nameOfObject<Controller>(Controller::ArrayId, key.getControllerId(), kindWord, name))
            return name;
        break;
    // DALI groups take their number from byte 3 of the key rather than getNumber: a byte of 4
    // gives "DALI Group 4".
    case FixOrGroupKey::DaliGroupKey: return QStringLiteral("%1 %2").arg(kindWord).arg(key.byte(3));
    default: break;
    }
    // Reached by types without a case of their own, such as Group ("Group 3"), and by object
    // lookups that failed.
    return QStringLiteral("%1 %2").arg(kindWord).arg(key.getNumber());
}

} // namespace Quorvel
