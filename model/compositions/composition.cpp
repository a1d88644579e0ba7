/*
 * Keeps a composition's content targets, one per type in a map keyed by type, each holding its
 * instances in a map keyed by instance number, and streams them. Callers name an instance by a
 * one-byte id built from the type and the number; the helpers in the anonymous namespace split and
 * build those ids and keep walks within the 16 numbers an id can hold. Composition's find_first,
 * find_last, find_next and find_prev walk the targets by ascending type and, inside each, use
 * ContentTarget's own ordered searches. Adding an instance creates its target when needed, and
 * removing the last instance of a target removes the target.
 */
#include "model/compositions/composition.h"

#include "frelm_core/stream_containers.h"

namespace {

// The high four bits of an id; for example, id 0x23 gives type 2.
std::uint8_t targetTypeOf(std::uint8_t instanceId)
{
    return static_cast<std::uint8_t>(instanceId >> 4);
}

// The low four bits; id 0x23 gives instance 3. Instance numbers of 16 or more cannot be expressed
// this way.
std::uint8_t instanceNumberOf(std::uint8_t instanceId)
{
    return static_cast<std::uint8_t>(instanceId & 0xF);
}

// Both answer -1 on an empty map, which matches the "none" answer of the ContentTarget searches.
template <class Map>
int firstKey(const Map &map)
{
    return map.empty() ? -1 : map.begin()->first;
}

template <class Map>
int lastKey(const Map &map)
{
    return map.empty() ? -1 : map.rbegin()->first;
}

// The number is cut to its low byte and then masked to four bits by makeContentTargetInstanceId,
// so callers pass only numbers from 0 to 15.
std::uint8_t instanceId(std::uint8_t type, int number)
{
    return makeContentTargetInstanceId(type, static_cast<std::uint8_t>(number));
}

// An instance id has four bits for the number: a target read from a file may hold numbers
// above 15, which a walk over instance ids must not turn into the id of another instance.
constexpr std::uint32_t AddressableInstances = 16;

// -1 passes through unchanged, so a "none" from a search stays "none"; 16 or more also becomes -1.
int addressable(int number)
{
    return number < static_cast<int>(AddressableInstances) ? number : -1;
}

// Keys ascend, so when the smallest number is 16 or more, no number of the target is addressable.
int firstAddressable(const ContentTarget &target)
{
    return addressable(target.find_first());
}

// Answers the largest number below 16; for numbers {1, 5, 20}, find_prev(16) gives 5.
int lastAddressable(const ContentTarget &target)
{
    return target.find_prev(AddressableInstances);
}

} // namespace

// ---------------------------------------------------------------------------------------
// ContentTargetInstance

void ContentTargetInstance::setFlag(int bits, bool on)
{
    // The result is cast down with flags, so bits above the low eight have no effect.
    if (on)
        flags = static_cast<std::uint8_t>(flags | bits);
    else
        flags = static_cast<std::uint8_t>(flags & ~bits);
}

void ContentTargetInstance::load(InStream &in)
{
    in >> position >> flags;
}

void ContentTargetInstance::save(OutStream &out) const
{
    out << position << flags;
}

// ---------------------------------------------------------------------------------------
// ContentTarget

int ContentTarget::createInstance()
{
    // Tries 0 to 7 in turn. emplace leaves an existing number untouched and reports false, so with
    // {0, 1, 3} in use the answer is 2.
    for (int number = 0; number < MaxCreatedInstances; ++number) {
        if (m_instances.emplace(static_cast<std::uint8_t>(number), ContentTargetInstance()).second)
            return number;
    }
    return -1;
}

bool ContentTarget::insertInstance(std::uint32_t number, const ContentTargetInstance &instance)
{
    // Numbers are narrowed to a byte, so 256 is the same key as 0; the same holds for delete,
    // exists and getInstance.
    return m_instances.emplace(static_cast<std::uint8_t>(number), instance).second;
}

bool ContentTarget::deleteInstance(std::uint32_t number)
{
    return m_instances.erase(static_cast<std::uint8_t>(number)) != 0;
}

bool ContentTarget::exists(std::uint32_t number) const
{
    return m_instances.count(static_cast<std::uint8_t>(number)) != 0;
}

const ContentTargetInstance *ContentTarget::getInstance(std::uint32_t number) const
{
    const auto found = m_instances.find(static_cast<std::uint8_t>(number));
    // The pointer stays valid until that instance is erased, because map entries do not move when
    // others are inserted.
    return found == m_instances.end() ? nullptr : &found->second;
}

ContentTargetInstance *ContentTarget::getInstance(std::uint32_t number)
{
    const auto found = m_instances.find(static_cast<std::uint8_t>(number));
    return found == m_instances.end() ? nullptr : &found->second;
}

int ContentTarget::find_first() const
{
    return firstKey(m_instances);
}

int ContentTarget::find_last() const
{
    return lastKey(m_instances);
}

int ContentTarget::find_next(std::uint32_t number) const
{
    // No byte-sized key lies above 255, and casting a larger number would wrap it to a small one
    // and find the wrong keys.
    if (number >= 0xFF)
        return -1;
    const auto next = m_instances.upper_bound(static_cast<std::uint8_t>(number));
    return next == m_instances.end() ? -1 : next->first;
}

int ContentTarget::find_prev(std::uint32_t number) const
{
    // lower_bound gives the first number at or above the given one, so the entry before it is the
    // largest number below it. Above 255 every key is smaller, so the search starts from the end.
    // With keys {2, 9}, find_prev(9) gives 2 and find_prev(2) gives -1.
    const auto atOrAbove = number > 0xFF
                               ? m_instances.end()
                               : m_instances.lower_bound(static_cast<std::uint8_t>(number));
    return atOrAbove == m_instances.begin() ? -1 : std::prev(atOrAbove)->first;
}

// Streams older than version 120 carry no flags, so both keep the false value set by the reset.
void ContentTarget::load(InStream &in)
{
    // A target read over an earlier one of the same type replaces it entirely.
    *this = ContentTarget();
    in >> size >> value >> point;
    // The two flags were added in version 120.
    if (in.version >= 120)
        in >> firstFlag >> secondFlag;
    in >> m_instances;
}

void ContentTarget::save(OutStream &out) const
{
    // The flags are written every time, while load reads them only from version 120 on.
    out << size << value << point << firstFlag << secondFlag << m_instances;
}

// ---------------------------------------------------------------------------------------
// Composition

void Composition::load(InStream &in)
{
    in >> name >> number >> controllerId;
    // Cleared first so that a stream older than version 62, which carries no targets, leaves none
    // behind from before.
    m_contentTargets.clear();
    // Content targets were added in version 62.
    if (in.version >= 62)
        in >> m_contentTargets;
}

void Composition::save(OutStream &out) const
{
    out << name << number << controllerId << m_contentTargets;
}

Archive::ObjectBase *Composition::clone() const
{
    return new Composition(*this);
}

std::uint8_t Composition::addContentTargetInstance(ContentTargetType type, const QSize &size,
                                                   const QPointF &position)
{
    auto found = m_contentTargets.find(type);
    // A missing target is created with the given size; an existing target keeps its own size,
    // whatever size is passed.
    if (found == m_contentTargets.end()) {
        ContentTarget target;
        target.size = size;
        found = m_contentTargets.emplace(type, target).first;
    }
    // A freshly created target is empty, so creation can fail only on an existing target whose
    // numbers 0 to 7 are all taken.
    const int number = found->second.createInstance();
    if (number < 0)
        return NoContentTargetInstance;
    // getInstance cannot answer null here, because the number was just created.
    found->second.getInstance(static_cast<std::uint32_t>(number))->position = position;
    // Type 2 and number 3 give id 0x23.
    return instanceId(type, number);
}

void Composition::removeContentTargetInstance(std::uint8_t id)
{
    // NoContentTargetInstance decodes to type 15, number 15, so it removes nothing unless a target
    // of type 15 holds instance 15.
    const auto found = m_contentTargets.find(targetTypeOf(id));
    if (found == m_contentTargets.end())
        return;
    found->second.deleteInstance(instanceNumberOf(id));
    // This is the only place a target is dropped for having no instances; addContentTarget can
    // still store an empty one.
    if (found->second.getInstances().empty())
        m_contentTargets.erase(found);
}

bool Composition::exists(std::uint8_t id) const
{
    const auto found = m_contentTargets.find(targetTypeOf(id));
    return found != m_contentTargets.end() && found->second.exists(instanceNumberOf(id));
}

const ContentTarget *Composition::getContentTarget(ContentTargetType type) const
{
    const auto found = m_contentTargets.find(type);
    return found == m_contentTargets.end() ? nullptr : &found->second;
}

ContentTarget *Composition::getContentTarget(ContentTargetType type)
{
    const auto found = m_contentTargets.find(type);
    return found == m_contentTargets.end() ? nullptr : &found->second;
}

bool Composition::addContentTarget(ContentTargetType type, const ContentTarget &target)
{
    // emplace leaves an existing target of that type untouched.
    return m_contentTargets.emplace(type, target).second;
}

void Composition::removeContentTarget(ContentTargetType type)
{
    m_contentTargets.erase(type);
}

std::uint8_t Composition::find_first() const
{
    // Targets whose numbers are all 16 or more are skipped.
    for (const auto &target : m_contentTargets) {
        const int number = firstAddressable(target.second);
        if (number >= 0)
            return instanceId(target.first, number);
    }
    return NoContentTargetInstance;
}

std::uint8_t Composition::find_last() const
{
    // Walks the types downward, taking each target's largest number below 16.
    for (auto target = m_contentTargets.rbegin(); target != m_contentTargets.rend(); ++target) {
        const int number = lastAddressable(target->second);
        if (number >= 0)
            return instanceId(target->first, number);
    }
    return NoContentTargetInstance;
}

std::uint8_t Composition::find_next(std::uint8_t id) const
{
    auto target = m_contentTargets.find(targetTypeOf(id));
    if (target == m_contentTargets.end())
        return NoContentTargetInstance;
    // Example: target 0 holds {0, 1} and target 2 holds {4}. find_next(0x01) finds nothing after 1
    // in target 0, moves on to target 2 and answers 0x24.
    int number = addressable(target->second.find_next(instanceNumberOf(id)));
    while (number < 0) {
        if (++target == m_contentTargets.end())
            return NoContentTargetInstance;
        number = firstAddressable(target->second);
    }
    return instanceId(target->first, number);
}

std::uint8_t Composition::find_prev(std::uint8_t id) const
{
    auto target = m_contentTargets.find(targetTypeOf(id));
    if (target == m_contentTargets.end())
        return NoContentTargetInstance;
    // The given number is at most 15, so any smaller number found is addressable without a check.
    int number = target->second.find_prev(instanceNumberOf(id));
    while (number < 0) {
        // The check comes before the decrement because decrementing begin() is undefined.
        if (target == m_contentTargets.begin())
            return NoContentTargetInstance;
        --target;
        number = lastAddressable(target->second);
    }
    return instanceId(target->first, number);
}

std::uint32_t Composition::contentTargetInstanceCount() const
{
    std::uint32_t count = 0;
    // Counts every instance, including numbers of 16 or more that the walks skip, so the count can
    // exceed the number of ids they visit.
    for (const auto &target : m_contentTargets)
        count += static_cast<std::uint32_t>(target.second.getInstances().size());
    return count;
}

void Composition::duplicate(const Composition &other)
{
    // Copying from itself would change nothing.
    if (&other == this)
        return;
    name = other.name;
    controllerId = other.controllerId;
    m_contentTargets = other.m_contentTargets;
}
