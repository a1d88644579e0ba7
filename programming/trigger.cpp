/*
 * Streams, compares and edits triggers and their event payloads. A kind table, built once, lists
 * for each TriggerType number the payload fields in stream order, with defaults, sources and
 * conditions. TriggerData::load and save handle the kind byte and the controller ids. They then
 * pass that table, plus the member pointers from withOwnMembers, to loadKind and saveKind. Trigger
 * holds a payload and two ordered id lists, which shared helpers edit. Its load reads the kind
 * first only for old archives, then its own fields, and then defers to TriggerData::load.
 */
#include "programming/trigger.h"

#include <algorithm>

#include "frelm_core/record_names.h"
#include "frelm_core/stream.h"
#include "frelm_core/stream_containers.h"

using namespace TriggerPayload;

namespace {

// All 32 low bits set; the default of the id fields below and the value getDaliInterfaceId returns
// for kinds without an interface.
constexpr std::uint64_t None32 = 0xFFFFFFFFu;

// Slots of the hand-read kinds.
constexpr std::size_t DaliCommandSlot = 1;     // kind 16
// Indexes into the kind's values in field order: kind 16's command is its second field (after the
// interface), and kind 30's command is its first.
constexpr std::size_t ParadigmCommandSlot = 0; // kind 30

// Kind 16 carries p1 only for commands 0-4; command 5, for example, has no p1 field to stream.
bool daliCommandHasP1(const Values &v)
{
    return v[DaliCommandSlot] <= 4;
}
// Only commands 0 and 3 carry p2 as well, so command 3 streams both p1 and p2, while command 1
// streams p1 alone.
bool daliCommandHasP2(const Values &v)
{
    return v[DaliCommandSlot] == 0 || v[DaliCommandSlot] == 3;
}
// Commands 0x4000-0x4005 carry the first two arguments; only 0x4000 carries the third.
bool paradigmHasTwoArguments(const Values &v)
{
    return v[ParadigmCommandSlot] >= 0x4000 && v[ParadigmCommandSlot] <= 0x4005;
}
bool paradigmHasThreeArguments(const Values &v)
{
    return v[ParadigmCommandSlot] == 0x4000;
}

// The kinds of TriggerType in number order. Defaults that depend on the device key, on
// each other or on the mask are set by TriggerEdit itself.
const KindTable &triggerKinds()
{
    // Built by the lambda on first use, then shared by every load, save and fields() call.
    static const KindTable table = [] {
        // Reused field definitions, copied into several kinds so those kinds declare identical
        // fields.
        const Field timelineId = u32().unlessCompatible(None32);
        const Field serialFormat = u8().unlessCompatible(0).from(Source::LastSerialFormat);
        const Field sceneId = u32().unlessCompatible(None32);
        const Field event = u8().def(0);
        const Field offset = i16().def(0);
        const Field onlyDali = u32().def(None32).from(Source::OnlyDaliInterface);
        // One entry per kind 0-35. Kinds 0, 1, 29 and 35 are never assigned below and keep an
        // empty field list, so they stream no payload.
        KindTable t(36);
        t[2].fields = {timelineId, u32()};
        // Kinds 3 and 5 copy kind 2's list; kind 4 differs only in giving its second value a
        // default.
        t[3].fields = t[2].fields;
        t[4].fields = {timelineId, u32().def(None32)};
        t[5].fields = t[2].fields;
        t[6].fields = {mask()};
        t[7].fields = {event, offset};
        t[8].fields = {event, offset};
        t[9].fields = {device(), u8().def(255), u8().def(0)};
        t[10].fields = {device(), u8().def(255), u8().def(0), u8().def(100), u8().def(0)};
        t[11].fields = {device(), serialFormat, serial()};
        t[12].fields = {serialFormat, serial(), u16().def(0xFFFF)};
        t[13].fields = {u16().def(0), u8().def(0), u8().def(255), u8().def(0)};
        t[14].fields = {device(), midi()};
        t[15].fields = {device(),    u8().def(0),   u8().def(2), boolean().def(0),
                        u8().def(0), u8().def(255), u8().def(0)};
        // The last two fields exist only when the command in slot 1 asks for them; with the
        // default command 0 both are present.
        t[16].fields = {onlyDali, u8().def(0), u8().def(0xC0),
                        u8().def(0).onlyWhen(daliCommandHasP1),
                        u8().def(0xFE).onlyWhen(daliCommandHasP2)};
        t[17].fields = {onlyDali, u8().def(0)};
        t[18].fields = {packedDali(), u8().def(0), boolean().def(1)};
        t[19].fields = {device()};
        t[20].fields = {device()};
        t[21].fields = {device(), u8().def(0), u8().def(0)};
        t[22].fields = {serial(), u8().def(4)};
        t[23].fields = {serial()};
        t[24].fields = {serial()};
        t[25].fields = {serial(), boolean().def(1)};
        t[26].fields = {serial(), text()};
        t[27].fields = {u8().def(0).from(Source::LastTemperatureUnit), i16(), i16(), u8().def(1)};
        t[28].fields = {boolean().def(0)};
        // The default command 0x4000 satisfies both predicates, so a fresh kind-30 payload carries
        // all three arguments.
        t[30].fields = {u16().def(0x4000), u32().def(0).onlyWhen(paradigmHasTwoArguments),
                        u32().def(0).onlyWhen(paradigmHasTwoArguments),
                        u32().def(0).onlyWhen(paradigmHasThreeArguments)};
        t[31].fields = {sceneId};
        t[32].fields = {sceneId};
        t[33].fields = {ioModule()};
        t[34].fields = {u8().def(0)};
        return t;
    }();
    return table;
}

bool isKind(TriggerType type, std::initializer_list<std::uint32_t> kinds)
{
    return isOneOf(static_cast<std::uint32_t>(type), kinds);
}

// For example, with ids {4, 7}, position 5 gives {4, 7, 9} and returns 2, while position 0 gives
// {9, 4, 7} and returns 0. Duplicates are not checked.
int insertId(std::vector<std::uint32_t> &ids, std::uint32_t id, int position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= ids.size()) {
        ids.push_back(id);
        return static_cast<int>(ids.size()) - 1;
    }
    ids.insert(ids.begin() + position, id);
    return position;
}

int indexOfId(const std::vector<std::uint32_t> &ids, std::uint32_t id)
{
    const auto found = std::find(ids.begin(), ids.end(), id);
    // Returns the first match only; a duplicate id further on is not seen.
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

void removeId(std::vector<std::uint32_t> &ids, std::uint32_t id, int &index)
{
    // index is always written, as -1 when the id is absent, and then nothing is erased.
    index = indexOfId(ids, id);
    if (index >= 0)
        ids.erase(ids.begin() + index);
}

void readIdList(InStream &in, std::vector<std::uint32_t> &ids)
{
    // Appends to whatever the list already holds; the list is not cleared first.
    StreamLayout::readSequence<std::uint32_t>(in, TAG_list,
                                              [&](std::uint32_t &&id) { ids.push_back(id); });
}

// Data: the payload or the const payload, for the members to load into or save from.
template <class M, class Data>
M withOwnMembers(Data &data, M m)
{
    // The base target or source only covers the base's values, so the members TriggerData adds are
    // attached here. A template, so the same code fills the mutable LoadTarget and the const
    // SaveSource.
    m.serial = &data.serialString;
    m.mask = &data.dateTimeMask;
    m.midi = &data.midiMessages;
    m.text = &data.text;
    return m;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TriggerData

TriggerData::TriggerData()
    : PayloadBase(static_cast<std::uint32_t>(TriggerType::None),
                  static_cast<std::uint32_t>(TriggerType::IoModule))
{}

LoadTarget TriggerData::target()
{
    return withOwnMembers(*this, baseTarget());
}

SaveSource TriggerData::source() const
{
    return withOwnMembers(*this, baseSource());
}

void TriggerData::load(InStream &in)
{
    // Trigger::load reads the kind itself for older archives, so exactly one of the two places
    // reads it.
    if (in.version >= 100) { // before 100 the trigger itself held the kind
        std::uint8_t kind = 0;
        in >> kind;
        setType(static_cast<TriggerType>(kind));
    }
    std::uint32_t controller = 0;
    in >> controller;
    // Streamed as unsigned 32 bits, held as signed; the cast keeps the bit pattern both ways.
    controllerId = static_cast<std::int32_t>(controller);
    // Older archives leave conditionControllerId at its default.
    if (in.version >= 140) { // from 140 on the trigger, not each condition, holds it
        in >> controller;
        conditionControllerId = static_cast<std::int32_t>(controller);
    }
    // Must follow setType, because the field list is chosen by m_type.
    loadKind(in, triggerKinds(), m_type, target());
    // Overrides whatever controller was streamed: DALI kinds always get the DALI host, and the
    // I/O-module kind gets its host only in archives up to version 141.
    if (isDali(type()))
        controllerId = TriggerController::DaliInterfaceHost;
    else if (isIoModule(type()) && in.version <= 141)
        controllerId = TriggerController::IoModuleHost;
}

void TriggerData::save(OutStream &out) const
{
    // Always writes the kind and both controller ids, the layout load expects from version 140 on.
    out << static_cast<std::uint8_t>(m_type) << static_cast<std::uint32_t>(controllerId)
        << static_cast<std::uint32_t>(conditionControllerId);
    saveKind(out, triggerKinds(), m_type, source());
}

bool TriggerData::operator==(const TriggerData &other) const
{
    // The base payload plus every member TriggerData adds, so two payloads differing only in text
    // or MIDI messages compare unequal.
    return samePayload(other) && controllerId == other.controllerId
           && conditionControllerId == other.conditionControllerId
           && dateTimeMask == other.dateTimeMask && serialString == other.serialString
           && text == other.text && midiMessages == other.midiMessages;
}

bool TriggerData::isRemote(TriggerType type, const RDKey &device)
{
    if (isKind(type, {9, 10, 11, 14}))
        return device.type != 100;
    return isKind(type, {15, 19, 20, 21});
}

bool TriggerData::isDali(TriggerType type)
{
    return isKind(type, {16, 17, 18});
}

bool TriggerData::isPrimary(TriggerType type)
{
    return isKind(type, {6, 7, 8, 12, 30});
}

bool TriggerData::isMatchingSerialString(TriggerType type)
{
    return isKind(type, {11, 12, 22, 23, 24, 26});
}

bool TriggerData::areCompatibleTypes(TriggerType oldType, TriggerType newType)
{
    // Kinds outside these groups are compatible with no other kind.
    static const std::vector<std::vector<std::uint32_t>> groups = {
        {2, 3, 4, 5}, {11, 12}, {31, 32}};
    return inOneGroup(static_cast<std::uint32_t>(oldType), static_cast<std::uint32_t>(newType),
                      groups);
}

const std::vector<Field> &TriggerData::fields(TriggerType type)
{
    return fieldsOf(triggerKinds(), static_cast<std::uint32_t>(type));
}

// ---------------------------------------------------------------------------------------
// Trigger

int Trigger::addCondition(std::uint32_t id, int position)
{
    return insertId(conditions, id, position);
}

int Trigger::addAction(std::uint32_t id, int position)
{
    return insertId(actions, id, position);
}

void Trigger::removeCondition(std::uint32_t id, int &index)
{
    removeId(conditions, id, index);
}

void Trigger::removeAction(std::uint32_t id, int &index)
{
    removeId(actions, id, index);
}

int Trigger::indexOfCondition(std::uint32_t id) const
{
    return indexOfId(conditions, id);
}

int Trigger::indexOfAction(std::uint32_t id) const
{
    return indexOfId(actions, id);
}

// Kinds 16 and 17 keep the interface id as their first value; kind 18 packs it into its 64-bit
// first value.
std::uint32_t Trigger::getDaliInterfaceId() const
{
    switch (data.type()) {
    case TriggerType::DaliCommand:
    case TriggerType::DaliPowerState: return data.value(0);
    case TriggerType::DaliMonitoring: return packedDaliInterface(data.value64(0));
    default: return 0xFFFFFFFFu;
    }
}

void Trigger::setDaliInterfaceId(std::uint32_t id)
{
    switch (data.type()) {
    case TriggerType::DaliCommand:
    case TriggerType::DaliPowerState: data.setValue(0, id); break;
    case TriggerType::DaliMonitoring:
        // Replaces only the interface part of the packed value; the other packed parts stay as
        // they were.
        data.setValue(0, withPackedDaliInterface(data.value64(0), id));
        break;
    // Kinds without a DALI interface are left unchanged.
    default: break;
    }
}

std::uint8_t Trigger::getDaliSendTo() const
{
    switch (data.type()) {
    // Kind 16 keeps send-to as its third value; kind 18 keeps it as byte 2 of its packed value.
    // Kind 17 has none and gets 255.
    case TriggerType::DaliCommand: return static_cast<std::uint8_t>(data.value(2));
    case TriggerType::DaliMonitoring: return packedByte(data.value64(0), 2);
    default: return 255;
    }
}

void Trigger::setDaliSendTo(std::uint8_t sendTo)
{
    if (data.type() == TriggerType::DaliCommand)
        data.setValue(2, sendTo);
    else if (data.type() == TriggerType::DaliMonitoring)
        data.setValue(0, withPackedByte(data.value64(0), 2, sendTo));
}

void Trigger::load(InStream &in)
{
    // In these archives the kind byte precedes the names; later archives carry it inside the
    // payload, read by TriggerData::load.
    if (in.version < 100) { // the kind moved into the payload with version 100
        std::uint8_t kind = 0;
        in >> kind;
        data.setType(static_cast<TriggerType>(kind));
    }
    in >> name >> secondText >> number >> flagByte >> firstSwitch >> secondSwitch;
    // Conditions come before actions, and both lists append to their current contents.
    readIdList(in, conditions);
    readIdList(in, actions);
    data.load(in);
}

void Trigger::save(OutStream &out) const
{
    // The same order load reads from version 100 on; the kind byte is written by data.save.
    out << name << secondText << number << flagByte << firstSwitch << secondSwitch;
    StreamLayout::writeSequence(out, TAG_list, conditions);
    StreamLayout::writeSequence(out, TAG_list, actions);
    data.save(out);
}

bool Trigger::operator==(const Trigger &other) const
{
    return name == other.name && secondText == other.secondText && number == other.number
           && flagByte == other.flagByte && firstSwitch == other.firstSwitch
           && secondSwitch == other.secondSwitch && conditions == other.conditions
           && actions == other.actions && data == other.data;
}

void Trigger::setName(const QString &text)
{
    name = singleLineName(text);
}
