/*
 * Streams the payload of a trigger action through a table that gives each kind its list of fields,
 * with custom load and save steps for the kinds whose archive form changed across versions.
 * TriggerAction writes its trigger id and hands the rest to TriggerActionData. TriggerActionData
 * writes the kind byte and the controller, then lets loadKind or saveKind walk the kind's table
 * entry, with the payload's serial string, MIDI messages and text attached as extra members. Loads
 * of older archives record legacy ids in Quorvel maps. fixupTransitionContentTargetAction must run
 * after loading to turn the recorded composition ids into content target numbers and empty the
 * map.
 */
#include "programming/trigger_action.h"

#include <initializer_list>

#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"
#include "model/compositions/composition.h"
#include "model/legacy_tables.h"
#include "project_store/archive/database.h"

using namespace TriggerPayload;

namespace {

// The all-ones 32-bit "none" id, widened to 64 bits so it can be compared with and stored in
// payload value slots.
constexpr std::uint64_t None32 = 0xFFFFFFFFu;
// The archive array of TriggerAction objects, used by the upgrade to fetch each recorded action
// for modification.
constexpr std::uint32_t ActionArrayId = 18;

bool isKind(ActionType type, std::initializer_list<std::uint32_t> kinds)
{
    return isOneOf(static_cast<std::uint32_t>(type), kinds);
}

// The object id of the action being loaded, which the database hands to the stream.
std::uint32_t loadingObjectId(InStream &in)
{
    return in.getOOBData(0).toUInt();
}

// Records an id of an older archive for the upgrade after loading; none is not recorded.
void recordLegacyId(std::map<std::uint32_t, std::uint32_t> &ids, InStream &in)
{
    std::uint32_t legacyId = 0;
    in >> legacyId;
    // The id is always consumed from the stream, so the fields after it stay aligned even when it
    // is none.
    if (legacyId != None32)
        ids[loadingObjectId(in)] = legacyId;
}

// Reads and discards two uint16 values so the stream moves past data the payload no longer holds.
void dropUint16Pair(InStream &in)
{
    std::uint16_t dropped = 0;
    in >> dropped >> dropped;
}

// Kind 3: archives up to 130 stored flags with bit 2 or 3 but without bits 0 and 1, which
// such flags imply.
void loadAction3(InStream &in, const std::vector<Field> &fields, const LoadTarget &target)
{
    loadFields(in, fields, target);
    // Slot 1 holds the flags, which the table reads only from version 9 on. So the fix runs only
    // for archives that carried flags. Example: flags 0x04 loaded from version 100 become 0x07.
    std::uint64_t &flags = target.values->at(1);
    if (in.version >= 9 && in.version <= 130 && (flags & 0x0C) != 0)
        flags |= 0x03;
}

// Kind 34: before version 5 a serial string stood for the page; versions 5-58, 62 and 63
// held a touch-page id that the archive upgrade turns into a page.
void loadSetPage(InStream &in, const std::vector<Field> &fields, const LoadTarget &target)
{
    Values &v = *target.values;
    // Version 4 and below: the serial string is read only to skip it, the page becomes 0, and slot
    // 1 is left as the payload already holds it.
    if (in.version <= 4) {
        SerialString dropped;
        readObject(in, dropped);
        v[0] = 0;
        return;
    }
    if ((in.version >= 5 && in.version <= 58) || in.version == 62 || in.version == 63) {
        // The legacy id is keyed by the object id being loaded. The page slot stays 0 until the
        // upgrade, and only the var (field 1) is read, into slot 1.
        recordLegacyId(Quorvel::legacySetTouchPageIds, in);
        v[0] = 0;
        loadFields(in, {fields[1]}, target, 1);
        return;
    }
    // Versions 59-61 and 64 on store the page and its var directly.
    loadFields(in, fields, target);
}

// Kinds 44 and 45 before version 85 named a composition where they now hold a content
// target number; the archive upgrade fills the number in.
void loadContentTarget(InStream &in, const std::vector<Field> &fields, const LoadTarget &target)
{
    // Only slot 0 depends on the version. Below 85 a uint32 composition id is recorded in its
    // place and slot 0 is zeroed; from 85 field 0 is read as stored. The caller loads slots 1 on.
    if (in.version < 85) {
        recordLegacyId(Quorvel::legacyTransitionContentTargetIds, in);
        (*target.values)[0] = 0;
    } else {
        loadFields(in, {fields[0]}, target);
    }
}

void loadAction45(InStream &in, const std::vector<Field> &fields, const LoadTarget &target)
{
    loadContentTarget(in, fields, target);
    // Kind 45 has no other version-dependent fields, so fields 1 on load straight into slots 1 on.
    loadFields(in, std::vector<Field>(fields.begin() + 1, fields.end()), target, 1);
}

// Kind 44: content target, var, value, mode (slots 0-3); the mode's value and var (slots
// 4 and 5) as an int32 for mode 1, an int16 for modes 2 and 3, absent otherwise; then a
// uint16 value and var (slots 6 and 7) and the rest.
const std::vector<Field> &contentModeFields(std::uint64_t mode)
{
    static const std::vector<Field> wide = {i32(), var()};
    static const std::vector<Field> narrow = {i16(), var()};
    static const std::vector<Field> none;
    // The lists are static, so callers may keep the returned reference. Any mode other than 1, 2
    // or 3 gives the empty list, and slots 4 and 5 are then neither read nor written.
    if (mode == 1)
        return wide;
    return mode == 2 || mode == 3 ? narrow : none;
}

void loadAction44(InStream &in, const std::vector<Field> &fields, const LoadTarget &target)
{
    loadContentTarget(in, fields, target);
    // The var, value and mode (slots 1-3) are read before slots 4 and 5, because the mode just
    // loaded into slot 3 decides the form of those two slots.
    loadFields(in, {fields[1], fields[2], fields[3]}, target, 1);
    loadFields(in, contentModeFields((*target.values)[TriggerActionData::ContentModeSlot]), target,
               4);
    const std::vector<Field> valueAndVar = {fields[6], fields[7]};
    // Example: version 68 skips a pair and leaves slots 6 and 7 unread; version 80 skips a pair
    // and then reads them; version 120 reads them directly. Below 65, neither a pair nor slots 6
    // and 7 are read.
    if (in.version >= 65 && in.version <= 70) {
        dropUint16Pair(in); // a pair that these versions kept where the value is now
    } else if (in.version >= 71) {
        if (in.version <= 99)
            dropUint16Pair(in); // a pair kept before the value in these versions
        loadFields(in, valueAndVar, target, 6);
    }
    // Every version then reads the remaining fields into slots 8 on.
    loadFields(in, std::vector<Field>(fields.begin() + 8, fields.end()), target, 8);
}

void saveAction44(OutStream &out, const std::vector<Field> &fields, const SaveSource &source)
{
    // Always writes the layout that loads of version 100 on expect: the four leading fields
    // including the content target, the mode-dependent pair, then slots 6 on with no skipped
    // pairs. An older archive that was loaded therefore saves in that layout.
    saveFields(out, {fields[0], fields[1], fields[2], fields[3]}, source);
    saveFields(out, contentModeFields((*source.values)[TriggerActionData::ContentModeSlot]), source,
               4);
    saveFields(out, std::vector<Field>(fields.begin() + 6, fields.end()), source, 6);
}

// The kinds of ActionType in number order. The DALI command kinds' packed defaults and the
// device resets are set by TriggerEdit itself.
const KindTable &actionKinds()
{
    // Built once on first use by an immediately invoked lambda. The function-local static makes
    // that construction thread-safe.
    static const KindTable table = [] {
        // Field definitions shared by several kinds below.
        const Field noVar = var().def(NoVariable);
        const Field timelineId = u32().unlessCompatible(None32).from(Source::OnlyTimeline);
        const Field timelineVar = var().unlessCompatible(NoVariable);
        const Field sceneId = u32().unlessCompatible(None32).from(Source::OnlyScene);
        const Field sceneVar = var().unlessCompatible(NoVariable);
        const Field serialFormat = u8().unlessCompatible(0).from(Source::LastSerialFormat);
        const std::vector<Field> daliCommand = {packedDali(), var(), var()};
        const std::vector<Field> target13 = {u8().unlessCompatible(3),
                                             u32().unlessCompatible(None32),
                                             var().unlessCompatible(NoVariable),
                                             u8().unlessCompatible(100).withVariables(255),
                                             var().unlessCompatible(NoVariable).withVariables(0),
                                             i32().unlessCompatible(0),
                                             var().unlessCompatible(NoVariable),
                                             i32().unlessCompatible(0),
                                             var().unlessCompatible(NoVariable)};
        // Kinds 14 and 15 differ from 13 only in fields 3 and 4: a default of 10 in place of 100,
        // and no withVariables link.
        std::vector<Field> target14 = target13;
        target14[3] = u8().unlessCompatible(10);
        target14[4] = var().unlessCompatible(NoVariable);
        // Kind 16; the level and its var came with version 9, the uint16 value with 16,
        // value2 and its var with 100.
        const std::vector<Field> target16 = {u8().unlessCompatible(3),
                                             u32().unlessCompatible(None32),
                                             var().unlessCompatible(NoVariable),
                                             i32().unlessCompatible(0),
                                             var().unlessCompatible(NoVariable),
                                             u16().def(0).readFrom(16, 0),
                                             u8().def(0),
                                             u8().def(0),
                                             u8().def(0),
                                             noVar.withVariables(0),
                                             noVar.withVariables(1),
                                             noVar.withVariables(2),
                                             u8().def(255).readFrom(9, 0),
                                             noVar.readFrom(9, NoVariable),
                                             u8().def(128).readFrom(100, 0),
                                             noVar.readFrom(100, NoVariable),
                                             lowBits5().def(0x0F)};
        // Kind 17 keeps kind 16's layout. Its fields at 5-8, 12, 14 and 16 use Reset::Keep, and
        // its three vars at 9-11 drop their withVariables link.
        std::vector<Field> target17 = target16;
        for (std::size_t i : {5, 6, 7, 8, 12, 14, 16})
            target17[i].reset = Reset::Keep;
        for (std::size_t i : {9, 10, 11})
            target17[i] = noVar;

        // Sized 49 for kinds 0 through 48 (None). Kinds 6, 7, 12 and 48 are never assigned and
        // keep a default-constructed entry.
        KindTable t(49);
        t[0].fields = {timelineId, timelineVar};
        // Kinds 1 and 2 each name the other in their third field, as kinds 42 and 43 do below.
        t[1].fields = {timelineId, timelineVar, u32().unlessOldKind(2, 200)};
        t[2].fields = {timelineId, timelineVar, u32().unlessOldKind(1, 200)};
        // Flags came with version 9, the second value with 11.
        t[3].fields = {u32().def(200), u8().def(3).readFrom(9, 1),
                       u32().def(None32).readFrom(11, None32)};
        // Kind 3 needs only a custom load; its save is left to the table entry's default.
        t[3].load = loadAction3;
        // Kinds 4 and 5 share kind 0's two fields.
        t[4].fields = t[0].fields;
        t[5].fields = t[0].fields;
        t[8].fields = {timelineId, timelineVar, u32().def(0x10000), noVar};
        t[9].fields = {timelineId, timelineVar, u32().def(0), noVar};
        t[10].fields = {u16().def(1).withVariables(NoVariable), noVar.withVariables(0),
                        boolean().def(0)};
        t[11].fields = {u32().def(None32)};
        t[13].fields = target13;
        t[14].fields = target14;
        t[15].fields = target14;
        t[16].fields = target16;
        t[17].fields = target17;
        t[18].fields = {serial(), noVar.withVariables(0), noVar, text()};
        t[19].fields = {u8().def(112), u8().def(4), i32().def(0)};
        t[20].fields = {device(), serialFormat, serial()};
        // The text came with version 20.
        t[21].fields = {serialFormat,           serial(),     u32().def(0),
                        text().readFrom(20, 0), u16().def(0), noVar.withVariables(0),
                        noVar.withVariables(1), u8().def(0),  u8().def(255)};
        t[22].fields = {device(), midi()};
        t[23].fields = {device(), u8().def(255), boolean().def(0)};
        // All six DALI kinds share one layout, the same set that isDali tests and that forms one
        // compatibility group.
        for (int kind : {24, 25, 26, 27, 28, 40})
            t[kind].fields = daliCommand;
        t[29].fields = {audioDevice(), boolean().def(0)};
        t[30].fields = {device(),
                        noVar.withVariables(0),
                        u8().def(1).withVariables(0),
                        noVar.withVariables(1),
                        u8().def(255),
                        noVar,
                        u8().def(1),
                        u8().def(255),
                        boolean().def(0)};
        // The flag came with version 52.
        t[31].fields = {serial(),
                        u8().def(0),
                        noVar,
                        i32().def(0).withVariables(0x7FFFFFFF),
                        noVar.withVariables(0),
                        boolean().def(0).readFrom(52, 0)};
        t[32].fields = {serial(), text(), noVar};
        t[33].fields = t[32].fields;
        t[34].fields = {u16().def(0), noVar.withVariables(0)};
        // Kind 34 only needs a custom load, for its older page forms.
        t[34].load = loadSetPage;
        t[35].fields = {boolean().def(0)};
        t[36].fields = {u8().def(100).withVariables(255), noVar.withVariables(0)};
        t[37].fields = {boolean().def(1)};
        t[38].fields = {boolean().def(1), u8().def(0)};
        t[39].fields = {u16().def(0x8000),      u32().def(0),           noVar.withVariables(0),
                        u32().def(0),           noVar.withVariables(1), u8().def(0),
                        noVar.withVariables(2), u32().def(0),           noVar.withVariables(3)};
        t[41].fields = {sceneId, sceneVar, u32().unlessCompatible(200)};
        t[42].fields = {sceneId, sceneVar, u32().unlessOldKind(43, 200)};
        t[43].fields = {sceneId, sceneVar, u32().unlessOldKind(42, 200)};
        // The three leading fields of kinds 44 and 45. For versions below 85, their custom loads
        // replace field 0.
        const std::vector<Field> contentTarget = {u16().unlessCompatible(0),
                                                  var().unlessCompatible(NoVariable),
                                                  u8().unlessCompatible(255)};
        t[44].fields = contentTarget;
        // Slot 3 is the mode. Slots 4 and 5 are listed here as int32 and var, but loadAction44 and
        // saveAction44 stream them through contentModeFields instead. Slots 6-12 follow.
        t[44].fields.insert(t[44].fields.end(),
                            {u16().def(0), i32().def(0), noVar, u16().def(1), noVar, i32().def(0),
                             noVar, i32().def(0), noVar, boolean().def(0)});
        t[44].load = loadAction44;
        t[44].save = saveAction44;
        t[45].fields = contentTarget;
        // Kind 45 appends six fields at slots 3-8, with no mode-dependent part.
        t[45].fields.insert(t[45].fields.end(),
                            {u16().def(0), noVar, i32().def(0), noVar, i32().def(0), noVar});
        t[45].load = loadAction45;
        t[46].fields = {ioModule()};
        t[47].fields = {u16().def(0), boolean().def(0)};
        return t;
    }();
    return table;
}

// Data: the payload or the const payload, for the members to load into or save from.
template <class M, class Data>
M withOwnMembers(Data &data, M m)
{
    // Points the target or source at this payload's own serial string, MIDI messages and text, so
    // loading and saving act on them in place. The pointers are valid only while the payload
    // object lives.
    m.serial = &data.serialString;
    m.midi = &data.midiMessages;
    m.text = &data.text;
    return m;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TriggerActionData

TriggerActionData::TriggerActionData()
    : PayloadBase(static_cast<std::uint32_t>(ActionType::None),
                  static_cast<std::uint32_t>(ActionType::IoModule))
{}

LoadTarget TriggerActionData::target()
{
    // Built fresh on each call, so the pointers refer to this object even after the payload is
    // copied.
    return withOwnMembers(*this, baseTarget());
}

SaveSource TriggerActionData::source() const
{
    return withOwnMembers(*this, baseSource());
}

void TriggerActionData::setControllerId(std::int32_t id)
{
    // Only a real change of controller on kinds 13-15 resets the target. Setting the same id, or
    // any id on another kind, changes only controllerId.
    if (id != controllerId && isKind(type(), {13, 14, 15})) {
        setValue(TargetKindSlot, controllerId == TriggerController::Default
                                     ? DefaultControllerTarget
                                     : GroupTarget);
        setValue(TargetIdSlot, None32);
        setValue(TargetVariableSlot, NoVariable);
    }
    controllerId = id;
}

void TriggerActionData::load(InStream &in)
{
    // The kind is set before loadKind, so the fields read are those of the kind just loaded.
    std::uint8_t kind = 0;
    in >> kind;
    setType(static_cast<ActionType>(kind));
    std::uint32_t controller = 0;
    in >> controller;
    controllerId = static_cast<std::int32_t>(controller);
    loadKind(in, actionKinds(), m_type, target());
    // These overrides run after the stream's controller was read, replacing it for DALI kinds, for
    // scene kinds 41-43 from version 60 and older, and for I/O-module actions from version 141 and
    // older.
    if (isDali(type()))
        controllerId = TriggerController::DaliInterfaceHost;
    else if (isKind(type(), {41, 42, 43}) && in.version <= 60)
        controllerId = TriggerController::Default;
    else if (isIoModule(type()) && in.version <= 141)
        controllerId = TriggerController::IoModuleHost;
}

void TriggerActionData::save(OutStream &out) const
{
    // The kind goes out as one byte and the controller as its unsigned bit pattern, mirroring the
    // reads in load.
    out << static_cast<std::uint8_t>(m_type) << static_cast<std::uint32_t>(controllerId);
    saveKind(out, actionKinds(), m_type, source());
}

bool TriggerActionData::operator==(const TriggerActionData &other) const
{
    // spareIds is compared as well, although load and save never touch it.
    return samePayload(other) && serialString == other.serialString && text == other.text
           && midiMessages == other.midiMessages && spareIds == other.spareIds
           && controllerId == other.controllerId;
}

bool TriggerActionData::isRemote(ActionType type, const RDKey &device)
{
    // For kinds 20 and 22 the device decides: any device type other than 100 counts as remote.
    if (isKind(type, {20, 22}))
        return device.type != 100;
    return isKind(type, {23, 29, 30});
}

bool TriggerActionData::isDali(ActionType type)
{
    return isKind(type, {24, 25, 26, 27, 28, 40});
}

bool TriggerActionData::isPrimary(ActionType type)
{
    return isKind(type, {21, 39});
}

bool TriggerActionData::isGlobal(ActionType type)
{
    return isKind(type, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 13, 14, 15, 16,
                         17, 18, 19, 24, 25, 26, 27, 28, 40, 41, 42, 43, 44, 46});
}

bool TriggerActionData::isYmr(ActionType type)
{
    return isKind(type, {13, 14, 15, 44});
}

bool TriggerActionData::isMatchingSerialString(ActionType type)
{
    return isKind(type, {20, 21, 31, 32, 33});
}

bool TriggerActionData::usesVariables(ActionType type)
{
    return isKind(type, {0,  1,  2,  4,  5,  8,  9,  10, 13, 14, 15, 16, 17, 18, 21, 24, 25,
                         26, 27, 28, 30, 31, 32, 33, 34, 36, 39, 40, 41, 42, 43, 44, 45, 46});
}

bool TriggerActionData::areCompatibleTypes(ActionType oldType, ActionType newType)
{
    // Two kinds are compatible when one group holds both. Example: 1 and 8 share the first group,
    // while 13 and 16 sit in different groups.
    static const std::vector<std::vector<std::uint32_t>> groups = {
        {0, 1, 2, 4, 5, 8, 9},    {13, 14, 15}, {16, 17}, {20, 21},
        {24, 25, 26, 27, 28, 40}, {41, 42, 43}, {44, 45}};
    return inOneGroup(static_cast<std::uint32_t>(oldType), static_cast<std::uint32_t>(newType),
                      groups);
}

const std::vector<Field> &TriggerActionData::fields(ActionType type)
{
    return fieldsOf(actionKinds(), static_cast<std::uint32_t>(type));
}

// ---------------------------------------------------------------------------------------
// TriggerAction

std::uint32_t TriggerAction::getDaliInterfaceId() const
{
    return TriggerActionData::isDali(data.type()) ? packedDaliInterface(data.value64(0))
                                                  : 0xFFFFFFFFu;
}

void TriggerAction::setDaliInterfaceId(std::uint32_t id)
{
    // For kinds that are not DALI, the call does nothing.
    if (TriggerActionData::isDali(data.type()))
        data.setValue(0, withPackedDaliInterface(data.value64(0), id));
}

void TriggerAction::load(InStream &in)
{
    in >> triggerId;
    // The trigger id comes first and then the payload, the same order save writes.
    data.load(in);
}

void TriggerAction::save(OutStream &out) const
{
    out << triggerId;
    data.save(out);
}

bool TriggerAction::operator==(const TriggerAction &other) const
{
    return triggerId == other.triggerId && data == other.data;
}

// ---------------------------------------------------------------------------------------
// Archive upgrade

namespace Quorvel {

void fixupTransitionContentTargetAction(std::uint16_t archiveVersion, std::uint32_t dbId)
{
    // Loads of version 85 and later never record into the map, so there is nothing to upgrade.
    if (archiveVersion >= 85)
        return;
    // Each entry maps a loaded action's object id to the composition id that was read in place of
    // its content target.
    for (const auto &entry : legacyTransitionContentTargetIds) {
        const Archive::ConstObjectPtr<Composition> composition =
            Archive::getFromContext(Composition::ArrayId, entry.second, dbId);
        // Entries whose composition or action is missing are skipped, and the clear below drops
        // them too.
        if (!composition)
            continue;
        Archive::ObjectPtr<TriggerAction> action =
            Archive::getMod(ActionArrayId, entry.first, dbId);
        if (!action)
            continue;
        // The controller is set first. For kinds 44 and 45, setControllerId only stores the id,
        // since its target reset applies to kinds 13-15.
        const auto controllerId = static_cast<std::int32_t>(composition->controllerId);
        if (controllerId != action->data.controllerId)
            action->data.setControllerId(controllerId);
        // The composition number is cut to 16 bits for the uint16 content target field; for
        // example, 70000 becomes 4464.
        action->data.setValue(0, static_cast<std::uint16_t>(composition->number));
    }
    // Emptied so the next load starts with no recorded ids.
    legacyTransitionContentTargetIds.clear();
}

} // namespace Quorvel
