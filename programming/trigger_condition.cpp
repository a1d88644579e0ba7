/*
 * Streams the test payload of a trigger condition through a table that gives each kind its list of
 * fields, the same scheme the actions use. TriggerCondition writes its trigger id and negated
 * flag. TriggerConditionData then writes the kind byte and lets loadKind or saveKind walk the
 * kind's fields, with the payload's date-time mask attached as an extra member. Archives below
 * version 100 kept the kind in the condition, ahead of the negated flag. So each of the two loads
 * reads the kind only for its own range of versions, while save always writes the newer order.
 */
#include "programming/trigger_condition.h"

#include "frelm_core/stream.h"

using namespace TriggerPayload;

namespace {

// The all-ones 32-bit "none" id, widened to 64 bits for the payload value slots.
constexpr std::uint64_t None32 = 0xFFFFFFFFu;

// The stream form of one value of kind 3, chosen by its event.
const std::vector<Field> &eventValueFields(std::uint64_t event)
{
    static const std::vector<Field> twoBytes = {u8(), u8()};
    static const std::vector<Field> offset = {i16()};
    // Event 2 gives two uint8 values. Every other event, even an out-of-range one, gives a single
    // int16 offset in the first of its two slots.
    return event == TriggerConditionData::TwoByteEvent ? twoBytes : offset;
}

// Kind 3: the two events, then each event's value in the form that event gives it.
void loadAstronomicalRange(InStream &in, const std::vector<Field> &fields, const LoadTarget &target)
{
    // The events load first because each one decides the form of its value. Example: events 2 and
    // 0 read two bytes into slots 2 and 3, then one int16 into slot 4, leaving slot 5 untouched.
    loadFields(in, {fields[0], fields[1]}, target);
    const Values &v = *target.values;
    loadFields(in, eventValueFields(v[0]), target, TriggerConditionData::FirstEventValueSlot);
    loadFields(in, eventValueFields(v[1]), target, TriggerConditionData::SecondEventValueSlot);
}

void saveAstronomicalRange(OutStream &out, const std::vector<Field> &fields,
                           const SaveSource &source)
{
    // Mirrors the load, taking each event from the source so a value is written in the same form
    // it will be read.
    saveFields(out, {fields[0], fields[1]}, source);
    const Values &v = *source.values;
    saveFields(out, eventValueFields(v[0]), source, TriggerConditionData::FirstEventValueSlot);
    saveFields(out, eventValueFields(v[1]), source, TriggerConditionData::SecondEventValueSlot);
}

// The kinds of ConditionType in number order; the mask of kind 2, the device resets and
// the packed target of kind 14 are set by TriggerEdit itself.
const KindTable &conditionKinds()
{
    static const KindTable table = [] {
        const Field timelineId = u32().unlessCompatible(None32).from(Source::OnlyTimeline);
        // Sized 19 for kinds 0 through 18 (None). Kinds 17 and 18 are never assigned and keep a
        // default-constructed entry.
        KindTable t(19);
        t[0].fields = {timelineId};
        t[1].fields = {timelineId};
        t[2].fields = {mask(), u8().def(1)};
        // Six slots: the two events, then two slots for each event's value. The custom load and
        // save stream slots 2-5 through eventValueFields instead of the types listed here.
        t[3].fields = {u8().def(0), u8().def(1),  i16().def(0),
                       u8().def(0), i16().def(0), u8().def(0)};
        t[3].load = loadAstronomicalRange;
        t[3].save = saveAstronomicalRange;
        t[4].fields = {u8().def(0), u8().def(2)};
        t[5].fields = {u32().def(None32)};
        t[6].fields = {device(), u8().def(255), u8().def(0)};
        t[7].fields = {device(), u8().def(0), u8().def(255), u8().def(255)};
        t[8].fields = {device(), u8().def(255), u8().def(0), u8().def(100)};
        t[9].fields = {device(), u16().def(0), u8().def(0), u8().def(255)};
        t[10].fields = {device()};
        t[11].fields = {device(), u8().def(0), u8().def(0)};
        t[12].fields = {u8().def(0)};
        t[13].fields = {u32().def(None32).from(Source::OnlyDaliInterface), u8().def(2)};
        t[14].fields = {packedDali(), u16().def(0xFFFF), u8().def(0), boolean().def(1)};
        t[15].fields = {u32().def(None32).from(Source::OnlyScene)};
        t[16].fields = {ioModule()};
        return t;
    }();
    return table;
}

// Data: the payload or the const payload, for the members to load into or save from.
template <class M, class Data>
M withOwnMembers(Data &data, M m)
{
    m.mask = &data.dateTimeMask;
    return m;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TriggerConditionData

TriggerConditionData::TriggerConditionData()
    : PayloadBase(static_cast<std::uint32_t>(ConditionType::None),
                  static_cast<std::uint32_t>(ConditionType::IoModule))
{}

LoadTarget TriggerConditionData::target()
{
    return withOwnMembers(*this, baseTarget());
}

SaveSource TriggerConditionData::source() const
{
    return withOwnMembers(*this, baseSource());
}

void TriggerConditionData::load(InStream &in)
{
    // Before version 100, the kind this payload holds is the one TriggerCondition::load has
    // already set.
    if (in.version >= 100) { // before 100 the condition itself held the kind
        std::uint8_t kind = 0;
        in >> kind;
        setType(static_cast<ConditionType>(kind));
    }
    if (in.version >= 136 && in.version <= 139) {
        // The condition controller, kept per condition in these versions; from 140 the
        // trigger holds it.
        std::uint32_t dropped = 0;
        in >> dropped;
    }
    // The kind is known at this point, so loadKind reads that kind's fields.
    loadKind(in, conditionKinds(), m_type, target());
}

void TriggerConditionData::save(OutStream &out) const
{
    // Always writes the kind byte and never the dropped uint32, the layout of version 140 on.
    out << static_cast<std::uint8_t>(m_type);
    saveKind(out, conditionKinds(), m_type, source());
}

bool TriggerConditionData::operator==(const TriggerConditionData &other) const
{
    // The date-time mask is compared besides the values the base payload compares.
    return samePayload(other) && dateTimeMask == other.dateTimeMask;
}

bool TriggerConditionData::areCompatibleTypes(ConditionType oldType, ConditionType newType)
{
    auto isTimeline = [](ConditionType t) {
        return t == ConditionType::Timeline0 || t == ConditionType::Timeline1;
    };
    return isTimeline(oldType) && isTimeline(newType);
}

const std::vector<Field> &TriggerConditionData::fields(ConditionType type)
{
    return fieldsOf(conditionKinds(), static_cast<std::uint32_t>(type));
}

// ---------------------------------------------------------------------------------------
// TriggerCondition

std::uint32_t TriggerCondition::getDaliInterfaceId() const
{
    switch (data.type()) {
    // Kind 13 keeps the interface whole in slot 0, while kind 14 packs it into the target in slot
    // 0.
    case ConditionType::DaliPowerState: return data.value(0);
    case ConditionType::DaliMonitoring: return packedDaliInterface(data.value64(0));
    default: return 0xFFFFFFFFu;
    }
}

void TriggerCondition::setDaliInterfaceId(std::uint32_t id)
{
    if (data.type() == ConditionType::DaliPowerState)
        data.setValue(0, id);
    else if (data.type() == ConditionType::DaliMonitoring)
        data.setValue(0, withPackedDaliInterface(data.value64(0), id));
}

void TriggerCondition::load(InStream &in)
{
    in >> triggerId;
    // In old archives the kind comes between the trigger id and the negated flag.
    if (in.version < 100) { // the kind moved into the payload with version 100
        std::uint8_t kind = 0;
        in >> kind;
        data.setType(static_cast<ConditionType>(kind));
    }
    in >> negated;
    data.load(in);
}

void TriggerCondition::save(OutStream &out) const
{
    // Writes no kind here; the payload writes it, as version 100 on expects.
    out << triggerId << negated;
    data.save(out);
}

bool TriggerCondition::operator==(const TriggerCondition &other) const
{
    // The trigger, the negated flag and the test must all match.
    return triggerId == other.triggerId && negated == other.negated && data == other.data;
}
