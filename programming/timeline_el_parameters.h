#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "programming/rgb_data.h"
#include "programming/timeline_el_type.h"

class InStream;
class OutStream;

namespace TimelineElParametersDetail {

// The parameter record of one element type behind one interface, so that the holder can
// stream, compare, copy, merge and apply whatever record its type has. The records
// themselves stay plain value classes.
class RecordSlot
{
public:
    virtual ~RecordSlot() = default;
    virtual std::unique_ptr<RecordSlot> clone() const = 0;
    // Records whose older layouts changed the colour list get the list too.
    virtual void load(InStream &in, std::vector<RGBData> &colours) = 0;
    virtual void save(OutStream &out) const = 0;
    // The other slots hold the same record class (the holders' types are equal).
    virtual bool equals(const RecordSlot &other) const = 0;
    virtual void merge(const RecordSlot &other) = 0;
    virtual bool apply(const RecordSlot &edited) = 0;
    virtual bool isFrameArrayDirty(const RecordSlot &after) const = 0;
};

template <class R, class = void>
struct LoadsWithColours : std::false_type
{};
template <class R>
struct LoadsWithColours<R,
                        std::void_t<decltype(std::declval<R &>().load(
                            std::declval<InStream &>(), std::declval<std::vector<RGBData> &>()))>>
    : std::true_type
{};

template <class R, class = void>
struct HasFrameArrayTest : std::false_type
{};
template <class R>
struct HasFrameArrayTest<R, std::void_t<decltype(R::isFrameArrayDirty(std::declval<const R &>(),
                                                                      std::declval<const R &>()))>>
    : std::true_type
{};

template <class R>
class TypedSlot final : public RecordSlot
{
public:
    std::unique_ptr<RecordSlot> clone() const override
    {
        return std::make_unique<TypedSlot>(*this);
    }
    void load(InStream &in, std::vector<RGBData> &colours) override
    {
        if constexpr (LoadsWithColours<R>::value)
            record.load(in, colours);
        else
            record.load(in);
    }
    void save(OutStream &out) const override { record.save(out); }
    bool equals(const RecordSlot &other) const override { return record == of(other); }
    void merge(const RecordSlot &other) override { record.merge(of(other)); }
    bool apply(const RecordSlot &edited) override
    {
        if constexpr (std::is_same_v<decltype(record.apply(record)), bool>) {
            return record.apply(of(edited));
        } else {
            record.apply(of(edited));
            return false;
        }
    }
    bool isFrameArrayDirty(const RecordSlot &after) const override
    {
        if constexpr (HasFrameArrayTest<R>::value)
            return R::isFrameArrayDirty(record, of(after));
        else
            return false;
    }

    R record;

private:
    static const R &of(const RecordSlot &slot)
    {
        return static_cast<const TypedSlot &>(slot).record;
    }
};

// Reports a request for the record of a type that has another record class.
[[noreturn]] void wrongRecordClass();

} // namespace TimelineElParametersDetail

// The typed parameters of a timeline element: its type, its colour list and the one
// parameter record of that type. Types without a record (None, LegacyColour and numbers
// outside the table of TimelineElType) hold only the colours.
class TimelineElParameters
{
public:
    TimelineElParameters() = default;
    TimelineElParameters(const TimelineElParameters &other);
    TimelineElParameters &operator=(const TimelineElParameters &other);
    ~TimelineElParameters();

    TimelineElType getType() const { return m_type; }
    // Another type replaces the record with the new type's defaults; the same type keeps
    // it. The colours are kept either way.
    void setType(TimelineElType type);
    bool hasRecord() const { return m_record != nullptr; }

    // The record of the current type as an R; null when the type has another record (or
    // none). get is for callers that know the type: another class is a fatal error.
    template <class R>
    R *find()
    {
        auto *slot = dynamic_cast<TimelineElParametersDetail::TypedSlot<R> *>(m_record.get());
        return slot ? &slot->record : nullptr;
    }
    template <class R>
    const R *find() const
    {
        return const_cast<TimelineElParameters *>(this)->find<R>();
    }
    template <class R>
    R &get()
    {
        R *record = find<R>();
        if (!record)
            TimelineElParametersDetail::wrongRecordClass();
        return *record;
    }
    template <class R>
    const R &get() const
    {
        return const_cast<TimelineElParameters *>(this)->get<R>();
    }

    // Equal types with a record, equal colours and equal records; holders without a record
    // are never equal, not even to themselves.
    bool operator==(const TimelineElParameters &other) const;
    bool operator!=(const TimelineElParameters &other) const { return !(*this == other); }

    void load(InStream &in);
    void save(OutStream &out) const;

    // Multi-selection editing of the records of two holders of the same type (nothing for
    // holders of different types or without records). applyRecord reports whether the
    // element's random colour sequence must be generated again.
    void mergeRecord(const TimelineElParameters &other);
    bool applyRecord(const TimelineElParameters &edited);
    // Whether changing the record from before to after needs a new frame-array rendering.
    static bool isRecordFrameArrayDirty(const TimelineElParameters &before,
                                        const TimelineElParameters &after);

    std::vector<RGBData> colours;

private:
    void loadLegacyIntensityPreset(InStream &in);
    bool sameRecordClass(const TimelineElParameters &other) const
    {
        return m_type == other.m_type && m_record && other.m_record;
    }

    TimelineElType m_type = TimelineElType::None;
    std::unique_ptr<TimelineElParametersDetail::RecordSlot> m_record;
};
