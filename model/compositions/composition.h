#pragma once

#include <cstdint>
#include <map>

#include <QPointF>
#include <QSize>
#include <QString>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_tags.h"

class InStream;
class OutStream;

// The kinds of content a video controller shows; AllContentTargets stands for all of them.
enum ContentTargetType : std::uint8_t {
    ContentTargetPrimary = 0,
    ContentTargetSecondary = 1,
    ContentTargetFirstOverlay = 2,
    ContentTargetSecondOverlay = 3,
    AllContentTargets = 255,
};

// A content target instance id packs the target type (high four bits) and the instance
// number (low four bits) into one byte; NoContentTargetInstance is none.
constexpr std::uint8_t NoContentTargetInstance = 0xFF;
constexpr std::uint8_t makeContentTargetInstanceId(std::uint8_t type, std::uint8_t instance)
{
    return static_cast<std::uint8_t>((type << 4) | (instance & 0xF));
}

// One numbered instance of a content target, with its position.
class ContentTargetInstance
{
    STREAM_VALUE_TAG(Quorvel::Tag::ContentTargetInstance)

public:
    ContentTargetInstance() = default;

    // Sets (on) or clears the given bits of the flags.
    void setFlag(int bits, bool on);

    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const ContentTargetInstance &o) const
    {
        return position == o.position && flags == o.flags;
    }

    QPointF position;
    std::uint8_t flags = 0; // carried, not interpreted
};

// What one kind of content of a composition covers: its pixel size and its instances 0-7
// (numbers up to 15 are addressable).
class ContentTarget
{
    STREAM_VALUE_TAG(Quorvel::Tag::ContentTarget)

public:
    using Instances = std::map<std::uint8_t, ContentTargetInstance>;
    static constexpr int MaxCreatedInstances = 8;

    ContentTarget() = default;

    // Adds an instance under the lowest free number from 0 to 7 and answers it; -1 when
    // those are all in use.
    int createInstance();
    // False, changing nothing, when the number (its low byte) is in use.
    bool insertInstance(std::uint32_t number, const ContentTargetInstance &instance);
    bool deleteInstance(std::uint32_t number);
    bool exists(std::uint32_t number) const;
    const ContentTargetInstance *getInstance(std::uint32_t number) const;
    ContentTargetInstance *getInstance(std::uint32_t number);
    const Instances &getInstances() const { return m_instances; }

    // Instance numbers in ascending order; -1 when there is none. The number given to
    // find_next and find_prev need not exist.
    int find_first() const;
    int find_last() const;
    int find_next(std::uint32_t number) const;
    int find_prev(std::uint32_t number) const;

    void load(InStream &in);
    void save(OutStream &out) const;

    bool operator==(const ContentTarget &o) const
    {
        return size == o.size && value == o.value && point == o.point && firstFlag == o.firstFlag
               && secondFlag == o.secondFlag && m_instances == o.m_instances;
    }

    QSize size{-1, -1};      // pixel size of the target's content
    std::int32_t value = 0;  // carried, not interpreted
    QPointF point;           // carried, not interpreted
    bool firstFlag = false;  // carried, not interpreted
    bool secondFlag = false; // carried, not interpreted

private:
    Instances m_instances;
};

// What a video controller shows (array 36): up to one content target per type, each with
// its numbered instances. Numbers are unique among the compositions of one controller.
class Composition : public Archive::ObjectBase
{
    STREAM_CLASS_TAG(Quorvel::Tag::Composition)

public:
    static constexpr std::uint32_t ArrayId = 36;

    using ContentTargets = std::map<std::uint8_t, ContentTarget>;

    Composition() = default;

    void load(InStream &in) override;
    void save(OutStream &out) const override;
    Archive::ObjectBase *clone() const override;

    bool operator==(const Composition &o) const
    {
        return number == o.number && name == o.name && controllerId == o.controllerId
               && m_contentTargets == o.m_contentTargets;
    }
    bool operator!=(const Composition &o) const { return !(*this == o); }

    // Adds an instance at the position to the target of that type, creating the target with
    // the size when there is none (an existing target keeps its size). The new instance's
    // id, or NoContentTargetInstance when instances 0-7 of the target are all in use.
    std::uint8_t addContentTargetInstance(ContentTargetType type, const QSize &size,
                                          const QPointF &position);
    // Removes the instance; a target left without instances goes too.
    void removeContentTargetInstance(std::uint8_t instanceId);
    bool exists(std::uint8_t instanceId) const;

    const ContentTarget *getContentTarget(ContentTargetType type) const;
    ContentTarget *getContentTarget(ContentTargetType type);
    const ContentTargets &getContentTargets() const { return m_contentTargets; }
    // False, changing nothing, when a target of that type exists.
    bool addContentTarget(ContentTargetType type, const ContentTarget &target);
    void removeContentTarget(ContentTargetType type);

    // Instance ids over all targets, targets by ascending type and instances by ascending
    // number; NoContentTargetInstance when there is none. find_next and find_prev answer
    // NoContentTargetInstance when the given id's target does not exist.
    std::uint8_t find_first() const;
    std::uint8_t find_last() const;
    std::uint8_t find_next(std::uint8_t instanceId) const;
    std::uint8_t find_prev(std::uint8_t instanceId) const;
    std::uint32_t contentTargetInstanceCount() const;

    // Takes the name, controller and content targets of another composition; the number
    // stays.
    void duplicate(const Composition &other);

    std::uint32_t number = 0;
    QString name;
    std::uint32_t controllerId = 0xFFFFFFFFu; // array 19

private:
    ContentTargets m_contentTargets;
};

namespace Quorvel {

// Largest primary target the default composition of a YMR controller gets.
constexpr int ymrCompositionWidth = 1920;
constexpr int ymrCompositionHeight = 1080;

} // namespace Quorvel
