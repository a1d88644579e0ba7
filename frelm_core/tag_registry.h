#pragma once

#include <QString>

#include <cstdint>
#include <map>

namespace Archive {
class ObjectBase;
}

// Tags of the value types and generic containers. Tags 50 to 55 belong to the object
// store and 100 and above to the model classes; those are declared where they live.
constexpr std::uint32_t TAG_int32 = 0;
constexpr std::uint32_t TAG_int16 = 1;
constexpr std::uint32_t TAG_int8 = 2;
constexpr std::uint32_t TAG_uint32 = 3;
constexpr std::uint32_t TAG_uint16 = 4;
constexpr std::uint32_t TAG_uint8 = 5;
constexpr std::uint32_t TAG_vector = 6;
constexpr std::uint32_t TAG_list = 7;
constexpr std::uint32_t TAG_map = 8;
constexpr std::uint32_t TAG_set = 9;
constexpr std::uint32_t TAG_float = 10;
constexpr std::uint32_t TAG_double = 11;
constexpr std::uint32_t TAG_bool = 12;
constexpr std::uint32_t TAG_string = 13;
constexpr std::uint32_t TAG_QUuid = 14;
constexpr std::uint32_t TAG_pair = 16;
constexpr std::uint32_t TAG_QPoint = 17;
constexpr std::uint32_t TAG_NULL = 18;
constexpr std::uint32_t TAG_bitset = 19;
constexpr std::uint32_t TAG_QHash = 20;
constexpr std::uint32_t TAG_QByteArray = 21;
constexpr std::uint32_t TAG_QDateTime = 22;
constexpr std::uint32_t TAG_QDate = 23;
constexpr std::uint32_t TAG_bitvector = 24;
constexpr std::uint32_t TAG_QTime = 25;
constexpr std::uint32_t TAG_QRect = 26;
constexpr std::uint32_t TAG_QSize = 27;
constexpr std::uint32_t TAG_uint64 = 28;
constexpr std::uint32_t TAG_QPointF = 29;
constexpr std::uint32_t TAG_QSizeF = 30;
constexpr std::uint32_t TAG_QList = 31;
constexpr std::uint32_t TAG_QVariant = 32;
constexpr std::uint32_t TAG_QStringList = 33;
constexpr std::uint32_t TAG_array = 34;
constexpr std::uint32_t TAG_DateTime = 35;

// Creates a new default object of one class on the heap; the caller owns it.
using StreamFactory = Archive::ObjectBase *(*)();

// One registration: a tag, its name and, for a class that can be re-created from a
// stream, its factory (null for value tags, value records and abstract classes).
struct RegData
{
    std::uint32_t tag = 0;
    QString name;
    StreamFactory factory = nullptr;
};

// Process-wide map between tags, tag names and factories. Filled by RegObject instances
// while static objects are constructed and only read afterwards, so it has no lock.
class TagRegistry
{
public:
    using IdMap = std::map<std::uint32_t, RegData>;
    using StringMap = std::map<QString, RegData>;

    // Throws std::logic_error "Duplicate registration for code %1" for a tag already
    // registered. A name that is already taken keeps its first registration.
    static void registerClass(const RegData &data);

    static QString getString(std::uint32_t tag);      // "Bad registry lookup, number %1"
    static std::uint32_t getNum(const QString &name); // "Bad registry lookup, string %1"

    // A new object made by the tag's factory, owned by the caller. Throws
    // "Bad registry lookup, id %1" or "Trying to make an abstract object, id %1".
    static Archive::ObjectBase *makeObject(std::uint32_t tag);
    // By name: "Bad registry lookup, tag %1" or "Trying to make an abstract object, tag %1".
    static Archive::ObjectBase *makeObject(const QString &name);

    static IdMap &idLookup();
    static StringMap &stringLookup();
};

// A static registration: an instance named _<Name>RegObject at namespace scope registers
// its tag before main runs.
class RegObject
{
public:
    RegObject(std::uint32_t tag, const QString &name, StreamFactory factory);
};

/*
 * Boilerplate of a persisted class.
 *
 * In the class body of a class derived from Archive::ObjectBase:
 *
 *     class Function : public Archive::ObjectBase {
 *         STREAM_CLASS_TAG(123)
 *     public:
 *         ...
 *     };
 *
 * declares `static std::uint32_t _getClassTag()` and the override of getInstanceTag,
 * both returning 123; it leaves the access at public. STREAM_VALUE_TAG(tag) is the same
 * for a value record that is not an Archive::ObjectBase (getInstanceTag is then a plain
 * member). With _getClassTag, load and save, `in >> object` and `out << object` frame the
 * object with its tag (stream_containers.h), so containers of such records need no
 * operators of their own.
 *
 * In one .cpp file, at global scope or in the class's namespace:
 *
 *     REGISTER_STREAM_CLASS(Function, Function, "Function")
 *
 * defines the factory `Archive::ObjectBase *_stream_createFunction()` returning
 * `new Function` and the static `RegObject _FunctionRegObject` that registers the class's
 * tag under the name. The first argument is the identifier used in those two names (nested
 * classes join their names with `_`, e.g. `Universe_Output` for `Universe::Output`).
 * REGISTER_STREAM_VALUE(Ident, Class, "Name") registers a value record or an abstract
 * class without a factory, and REGISTER_STREAM_TAG(Ident, tag, "Name") a tag that only
 * frames data. A class whose factory must do more than `new Class` gets a hand-written
 * `_stream_create...` and a `RegObject` of the same names.
 *
 * Registrations in a static library are only linked when something references their
 * object file; keep them in a file the library's users need anyway, or link it whole.
 */
#define STREAM_CLASS_TAG(tagValue)                                                                 \
public:                                                                                            \
    static std::uint32_t _getClassTag()                                                            \
    {                                                                                              \
        return (tagValue);                                                                         \
    }                                                                                              \
    std::uint32_t getInstanceTag() const override                                                  \
    {                                                                                              \
        return (tagValue);                                                                         \
    }

#define STREAM_VALUE_TAG(tagValue)                                                                 \
public:                                                                                            \
    static std::uint32_t _getClassTag()                                                            \
    {                                                                                              \
        return (tagValue);                                                                         \
    }                                                                                              \
    std::uint32_t getInstanceTag() const                                                           \
    {                                                                                              \
        return (tagValue);                                                                         \
    }

#define REGISTER_STREAM_CLASS(Ident, Class, nameLiteral)                                           \
    Archive::ObjectBase *_stream_create##Ident()                                                   \
    {                                                                                              \
        return new Class;                                                                          \
    }                                                                                              \
    static RegObject _##Ident##RegObject(Class::_getClassTag(), QStringLiteral(nameLiteral),       \
                                         &_stream_create##Ident);

#define REGISTER_STREAM_VALUE(Ident, Class, nameLiteral)                                           \
    static RegObject _##Ident##RegObject(Class::_getClassTag(), QStringLiteral(nameLiteral),       \
                                         nullptr);

#define REGISTER_STREAM_TAG(Ident, tagValue, nameLiteral)                                          \
    static RegObject _##Ident##RegObject((tagValue), QStringLiteral(nameLiteral), nullptr);
