#pragma once

// Layout helpers of the typed streams: persisted objects, containers, pairs and
// polymorphic members. Every format (binary, text) lays them out through the abstract
// stream operations, so these templates work with all of them.
//
//   object of a persisted class   start tag <class tag>, load/save, end tag
//   container                     start tag 6 vector / 7 list / 8 map / 9 set / 31 QList /
//                                 34 array, the count as unsigned int, the elements, end tag
//   map entry                     key, then value (no frame of its own)
//   pair                          start tag 16, first, second, end tag 16
//   polymorphic member            start tag 18 and end tag 18 for none, else the object
//                                 framed by its getInstanceTag(), re-created on reading
//                                 through TagRegistry::makeObject (std::unique_ptr and
//                                 smart_ptr of an Archive::ObjectBase class stream this way)
//
// Readers check every count against the data left in the stream before they reserve
// anything, so a damaged count gives "Error reading from file" instead of a huge
// allocation. Vector, list, QList and map readers replace the container's content; the set
// reader adds to what the set holds.

#include "frelm_core/object_base.h"
#include "frelm_core/smart_ptr.h"
#include "frelm_core/stream.h"
#include "frelm_core/tag_registry.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace StreamLayout {

template <class T, class = void>
struct HasClassTag : std::false_type
{};
template <class T>
struct HasClassTag<T, std::void_t<decltype(T::_getClassTag()),
                                  decltype(std::declval<T &>().load(std::declval<InStream &>()))>>
    : std::true_type
{};

template <class T>
struct IsPair : std::false_type
{};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type
{};

template <class T>
struct IsOwningPointer : std::false_type
{};
template <class T, class D>
struct IsOwningPointer<std::unique_ptr<T, D>> : std::true_type
{};
template <class T>
struct IsOwningPointer<smart_ptr<T>> : std::true_type
{};

// The fewest bytes one element of type T takes in the smallest format (binary). Counts
// are checked against the bytes left with it, so it must never be more than the truth.
template <class T>
constexpr std::uint32_t minBytes()
{
    if constexpr (std::is_same_v<T, bool>)
        return 1;
    else if constexpr (std::is_floating_point_v<T>)
        return 8; // a float is written as a double
    else if constexpr (std::is_integral_v<T>)
        return sizeof(T);
    else if constexpr (IsPair<T>::value)
        return 2 + minBytes<typename T::first_type>() + minBytes<typename T::second_type>();
    else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>)
        return 4;
    else if constexpr (std::is_same_v<T, QVariant>)
        return 5;
    else if constexpr (IsOwningPointer<T>::value || HasClassTag<T>::value)
        return 2; // a start tag
    else
        return 1;
}

// Whether reserving room for a checked count is proportionate to the data it stands for;
// large elements with a tiny encoding are left to grow as they are read.
template <class T>
constexpr bool worthReserving()
{
    return sizeof(T) <= 8 * minBytes<T>();
}

template <class C>
void writeSequence(OutStream &out, std::uint32_t tag, const C &container)
{
    out.writeStartTag(tag, true);
    out << static_cast<unsigned int>(container.size());
    for (const auto &element : container)
        out << element;
    out.writeEndTag(tag);
}

// Reads the frame and count of a container and then `count` elements of type T, each
// handed to add.
template <class T, class Add>
void readSequence(InStream &in, std::uint32_t tag, Add add, std::uint32_t *countOut = nullptr)
{
    in.readStartTag(tag);
    const std::uint32_t count = in.readCount(minBytes<T>());
    if (countOut)
        *countOut = count;
    for (std::uint32_t i = 0; i < count; ++i) {
        T element{};
        in >> element;
        add(std::move(element));
    }
    in.readEndTag(tag);
}

} // namespace StreamLayout

// ---------------------------------------------------------------------------------------
// Objects of persisted classes held by value (value records and stored objects alike).

template <class T>
void writeObject(OutStream &out, const T &object)
{
    out.writeStartTag(T::_getClassTag(), true);
    object.save(out);
    out.writeEndTag(T::_getClassTag());
}

template <class T>
void readObject(InStream &in, T &object)
{
    in.readStartTag(T::_getClassTag());
    object.load(in);
    in.readEndTag(T::_getClassTag());
}

// `in >> record` and `out << record` for every class with _getClassTag, load and save, so
// that containers of records need no operators of their own.
template <class T, std::enable_if_t<StreamLayout::HasClassTag<T>::value, int> = 0>
OutStream &operator<<(OutStream &out, const T &object)
{
    writeObject(out, object);
    return out;
}

template <class T, std::enable_if_t<StreamLayout::HasClassTag<T>::value, int> = 0>
InStream &operator>>(InStream &in, T &object)
{
    readObject(in, object);
    return in;
}

// ---------------------------------------------------------------------------------------
// Polymorphic members: an owned pointer to an Archive::ObjectBase, possibly null.

inline void writePolymorphicMember(OutStream &out, const Archive::ObjectBase *object)
{
    if (!object) {
        out.writeStartTag(TAG_NULL, false);
        out.writeEndTag(TAG_NULL);
        return;
    }
    const std::uint32_t tag = object->getInstanceTag();
    out.writeStartTag(tag, true);
    object->save(out);
    out.writeEndTag(tag);
}

namespace StreamLayout {

// Makes the object named by the next tag as a T. A tag of a class that is not a T is
// damaged data: the object is discarded and the read fails.
template <class T>
T *makeMember(std::uint32_t tag)
{
    std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(tag));
    T *typed = dynamic_cast<T *>(made.get());
    if (!typed) {
        throw std::runtime_error(QString("Unexpected object class %1")
                                     .arg(TagRegistry::getString(tag))
                                     .toLatin1()
                                     .toStdString());
    }
    made.release();
    return typed;
}

} // namespace StreamLayout

// Holder: any owning pointer with get() and reset() (std::unique_ptr, smart_ptr). The held
// object is replaced by the one read, or destroyed for a null member.
template <class Holder>
void readPolymorphicMember(InStream &in, Holder &holder)
{
    using T = std::remove_pointer_t<decltype(holder.get())>;
    const std::uint32_t tag = in.peekTag();
    if (tag == TAG_NULL) {
        in.readStartTag(TAG_NULL);
        holder.reset();
    } else {
        T *object = StreamLayout::makeMember<T>(tag);
        if (holder.get() != object)
            holder.reset(object);
        in.readStartTag(tag);
        object->load(in);
    }
    in.readEndTag(tag);
}

// The same for a plain owned pointer: the object it held is deleted.
template <class T>
void readPolymorphicMember(InStream &in, T *&pointer)
{
    const std::uint32_t tag = in.peekTag();
    if (tag == TAG_NULL) {
        in.readStartTag(TAG_NULL);
        delete pointer;
        pointer = nullptr;
    } else {
        T *object = StreamLayout::makeMember<T>(tag);
        if (pointer != object)
            delete pointer;
        pointer = object;
        in.readStartTag(tag);
        object->load(in);
    }
    in.readEndTag(tag);
}

template <class T, class D, std::enable_if_t<std::is_base_of_v<Archive::ObjectBase, T>, int> = 0>
OutStream &operator<<(OutStream &out, const std::unique_ptr<T, D> &member)
{
    writePolymorphicMember(out, member.get());
    return out;
}

template <class T, class D, std::enable_if_t<std::is_base_of_v<Archive::ObjectBase, T>, int> = 0>
InStream &operator>>(InStream &in, std::unique_ptr<T, D> &member)
{
    readPolymorphicMember(in, member);
    return in;
}

template <class T, std::enable_if_t<std::is_base_of_v<Archive::ObjectBase, T>, int> = 0>
OutStream &operator<<(OutStream &out, const smart_ptr<T> &member)
{
    writePolymorphicMember(out, member.get());
    return out;
}

template <class T, std::enable_if_t<std::is_base_of_v<Archive::ObjectBase, T>, int> = 0>
InStream &operator>>(InStream &in, smart_ptr<T> &member)
{
    readPolymorphicMember(in, member);
    return in;
}

// ---------------------------------------------------------------------------------------
// Pairs (as elements of vectors and lists).

template <class A, class B>
OutStream &operator<<(OutStream &out, const std::pair<A, B> &pair)
{
    out.writeStartTag(TAG_pair, true);
    out << pair.first << pair.second;
    out.writeEndTag(TAG_pair);
    return out;
}

template <class A, class B>
InStream &operator>>(InStream &in, std::pair<A, B> &pair)
{
    in.readStartTag(TAG_pair);
    in >> pair.first >> pair.second;
    in.readEndTag(TAG_pair);
    return in;
}

// ---------------------------------------------------------------------------------------
// Containers.

template <class T, class A>
OutStream &operator<<(OutStream &out, const std::vector<T, A> &container)
{
    StreamLayout::writeSequence(out, TAG_vector, container);
    return out;
}

template <class T, class A>
InStream &operator>>(InStream &in, std::vector<T, A> &container)
{
    container.clear();
    in.readStartTag(TAG_vector);
    const std::uint32_t count = in.readCount(StreamLayout::minBytes<T>());
    if constexpr (StreamLayout::worthReserving<T>())
        container.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        T element{};
        in >> element;
        container.push_back(std::move(element));
    }
    in.readEndTag(TAG_vector);
    return in;
}

template <class T, class A>
OutStream &operator<<(OutStream &out, const std::list<T, A> &container)
{
    StreamLayout::writeSequence(out, TAG_list, container);
    return out;
}

template <class T, class A>
InStream &operator>>(InStream &in, std::list<T, A> &container)
{
    container.clear();
    StreamLayout::readSequence<T>(in, TAG_list, [&](T &&e) { container.push_back(std::move(e)); });
    return in;
}

template <class T>
OutStream &operator<<(OutStream &out, const QList<T> &container)
{
    StreamLayout::writeSequence(out, TAG_QList, container);
    return out;
}

template <class T>
InStream &operator>>(InStream &in, QList<T> &container)
{
    container.clear();
    StreamLayout::readSequence<T>(in, TAG_QList, [&](T &&e) { container.append(std::move(e)); });
    return in;
}

template <class T, class C, class A>
OutStream &operator<<(OutStream &out, const std::set<T, C, A> &container)
{
    StreamLayout::writeSequence(out, TAG_set, container);
    return out;
}

// Adds to what the set already holds; an element already present is dropped.
template <class T, class C, class A>
InStream &operator>>(InStream &in, std::set<T, C, A> &container)
{
    StreamLayout::readSequence<T>(in, TAG_set, [&](T &&e) { container.insert(std::move(e)); });
    return in;
}

template <class K, class V, class C, class A>
OutStream &operator<<(OutStream &out, const std::map<K, V, C, A> &container)
{
    out.writeStartTag(TAG_map, true);
    out << static_cast<unsigned int>(container.size());
    for (const auto &entry : container)
        out << entry.first << entry.second;
    out.writeEndTag(TAG_map);
    return out;
}

// A key that occurs twice keeps the value read last.
template <class K, class V, class C, class A>
InStream &operator>>(InStream &in, std::map<K, V, C, A> &container)
{
    container.clear();
    in.readStartTag(TAG_map);
    const std::uint32_t count =
        in.readCount(StreamLayout::minBytes<K>() + StreamLayout::minBytes<V>());
    for (std::uint32_t i = 0; i < count; ++i) {
        K key{};
        in >> key;
        in >> container[key];
    }
    in.readEndTag(TAG_map);
    return in;
}

// Fixed-size arrays: the size is the count; a stored count that differs is damaged data.
template <class T, std::size_t N>
OutStream &operator<<(OutStream &out, const std::array<T, N> &container)
{
    StreamLayout::writeSequence(out, TAG_array, container);
    return out;
}

template <class T, std::size_t N>
InStream &operator>>(InStream &in, std::array<T, N> &container)
{
    in.readStartTag(TAG_array);
    const std::uint32_t count = in.readCount(StreamLayout::minBytes<T>());
    if (count != N)
        throw std::runtime_error("Error reading from file");
    for (auto &element : container)
        in >> element;
    in.readEndTag(TAG_array);
    return in;
}
