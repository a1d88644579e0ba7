/*
 * Keeps two process-wide maps, from tag and from name to a registration, filled by RegObject
 * constructors while static objects are built. Lookups return a name, a tag or a new object from
 * the registered factory. They throw std::runtime_error with a Latin-1 message when nothing is
 * registered or the factory is null. The built-in value and container tags are registered here
 * with null factories.
 */
#include "frelm_core/tag_registry.h"

#include <stdexcept>
#include <string>

namespace {

std::string latin1(const QString &text)
{
    return text.toLatin1().toStdString();
}

[[noreturn]] void throwRuntime(const QString &text)
{
    throw std::runtime_error(latin1(text));
}

} // namespace

// A function-local static is built on first call, so a RegObject in any translation unit can
// register whatever order static objects are constructed in; the map is never deleted, so nothing
// touches it at exit.
TagRegistry::IdMap &TagRegistry::idLookup()
{
    static IdMap *map = new IdMap; // lives until the process ends, like the registrations
    return *map;
}

TagRegistry::StringMap &TagRegistry::stringLookup()
{
    static StringMap *map = new StringMap;
    return *map;
}

// The tag is checked before either map changes, so a duplicate leaves both untouched; thrown while
// static objects are constructed, the exception ends the program.
void TagRegistry::registerClass(const RegData &data)
{
    IdMap &byTag = idLookup();
    if (byTag.count(data.tag) != 0)
        throw std::logic_error(latin1(QString("Duplicate registration for code %1").arg(data.tag)));
    byTag.emplace(data.tag, data);
    // A second tag under a taken name lands only in the tag map, so getNum and makeObject by name
    // keep answering with the first tag.
    stringLookup().emplace(data.name, data); // keeps an earlier registration of the name
}

QString TagRegistry::getString(std::uint32_t tag)
{
    const IdMap &byTag = idLookup();
    const auto it = byTag.find(tag);
    if (it == byTag.end())
        throwRuntime(QString("Bad registry lookup, number %1").arg(tag));
    return it->second.name;
}

std::uint32_t TagRegistry::getNum(const QString &name)
{
    const StringMap &byName = stringLookup();
    const auto it = byName.find(name);
    if (it == byName.end())
        throwRuntime(QString("Bad registry lookup, string %1").arg(name));
    return it->second.tag;
}

Archive::ObjectBase *TagRegistry::makeObject(std::uint32_t tag)
{
    const IdMap &byTag = idLookup();
    const auto it = byTag.find(tag);
    if (it == byTag.end())
        throwRuntime(QString("Bad registry lookup, id %1").arg(tag));
    if (!it->second.factory)
        throwRuntime(QString("Trying to make an abstract object, id %1").arg(tag));
    return it->second.factory();
}

Archive::ObjectBase *TagRegistry::makeObject(const QString &name)
{
    const StringMap &byName = stringLookup();
    const auto it = byName.find(name);
    if (it == byName.end())
        throwRuntime(QString("Bad registry lookup, tag %1").arg(name));
    if (!it->second.factory)
        throwRuntime(QString("Trying to make an abstract object, tag %1").arg(name));
    return it->second.factory();
}

RegObject::RegObject(std::uint32_t tag, const QString &name, StreamFactory factory)
{
    RegData data;
    data.tag = tag;
    data.name = name;
    data.factory = factory;
    TagRegistry::registerClass(data);
}

// The built-in value and container tags. They live in this file so that every program
// that uses the registry also links them.
#define REGISTER_BUILTIN(name)                                                                     \
    static RegObject _##name##RegObject(TAG_##name, QStringLiteral(#name), nullptr);

// Each entry registers a tag under the name that follows TAG_, for example tag 6 as "vector", with
// no factory, so makeObject(6) throws "Trying to make an abstract object, id 6".
REGISTER_BUILTIN(int32)
REGISTER_BUILTIN(int16)
REGISTER_BUILTIN(int8)
REGISTER_BUILTIN(uint32)
REGISTER_BUILTIN(uint16)
REGISTER_BUILTIN(uint8)
REGISTER_BUILTIN(vector)
REGISTER_BUILTIN(list)
REGISTER_BUILTIN(map)
REGISTER_BUILTIN(set)
REGISTER_BUILTIN(float)
REGISTER_BUILTIN(double)
REGISTER_BUILTIN(bool)
REGISTER_BUILTIN(string)
REGISTER_BUILTIN(QUuid)
REGISTER_BUILTIN(pair)
REGISTER_BUILTIN(QPoint)
REGISTER_BUILTIN(NULL)
REGISTER_BUILTIN(bitset)
REGISTER_BUILTIN(QHash)
REGISTER_BUILTIN(QByteArray)
REGISTER_BUILTIN(QDateTime)
REGISTER_BUILTIN(QDate)
REGISTER_BUILTIN(bitvector)
REGISTER_BUILTIN(QTime)
REGISTER_BUILTIN(QRect)
REGISTER_BUILTIN(QSize)
REGISTER_BUILTIN(uint64)
REGISTER_BUILTIN(QPointF)
REGISTER_BUILTIN(QSizeF)
REGISTER_BUILTIN(QList)
REGISTER_BUILTIN(QVariant)
REGISTER_BUILTIN(QStringList)
REGISTER_BUILTIN(array)
REGISTER_BUILTIN(DateTime)

#undef REGISTER_BUILTIN
