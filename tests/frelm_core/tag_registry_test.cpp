/*
 * Checks the tag registry. Each built-in tag must map both ways between number and name and have
 * no factory. Failed lookups and failed makes must throw messages that name the tag. A duplicate
 * number must throw and leave the tables unchanged. A later registration under a taken name must
 * keep the name's first number. The last test pins how a bare ObjectBase treats its id under copy
 * and assignment.
 */
#include <gtest/gtest.h>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct BuiltinTag
{
    std::uint32_t tag;
    const char *name;
};

// Every built-in tag with its name; 15 is not assigned.
const BuiltinTag builtinTags[] = {
    {TAG_int32, "int32"},
    {TAG_int16, "int16"},
    {TAG_int8, "int8"},
    {TAG_uint32, "uint32"},
    {TAG_uint16, "uint16"},
    {TAG_uint8, "uint8"},
    {TAG_vector, "vector"},
    {TAG_list, "list"},
    {TAG_map, "map"},
    {TAG_set, "set"},
    {TAG_float, "float"},
    {TAG_double, "double"},
    {TAG_bool, "bool"},
    {TAG_string, "string"},
    {TAG_QUuid, "QUuid"},
    {TAG_pair, "pair"},
    {TAG_QPoint, "QPoint"},
    {TAG_NULL, "NULL"},
    {TAG_bitset, "bitset"},
    {TAG_QHash, "QHash"},
    {TAG_QByteArray, "QByteArray"},
    {TAG_QDateTime, "QDateTime"},
    {TAG_QDate, "QDate"},
    {TAG_bitvector, "bitvector"},
    {TAG_QTime, "QTime"},
    {TAG_QRect, "QRect"},
    {TAG_QSize, "QSize"},
    {TAG_uint64, "uint64"},
    {TAG_QPointF, "QPointF"},
    {TAG_QSizeF, "QSizeF"},
    {TAG_QList, "QList"},
    {TAG_QVariant, "QVariant"},
    {TAG_QStringList, "QStringList"},
    {TAG_array, "array"},
    {TAG_DateTime, "DateTime"},
};

TEST(TagRegistry, BuiltinTagsAreRegisteredWithTheirNamesAndNoFactory)
{
    // Checks the table itself: the numbers 0 to 35 without the unassigned 15 make 35 rows, so a
    // dropped or doubled row changes this count.
    EXPECT_EQ(35u, sizeof(builtinTags) / sizeof(builtinTags[0]));
    for (const BuiltinTag &entry : builtinTags) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(QString(entry.name), TagRegistry::getString(entry.tag));
        EXPECT_EQ(entry.tag, TagRegistry::getNum(QString(entry.name)));
        const auto it = TagRegistry::idLookup().find(entry.tag);
        ASSERT_NE(TagRegistry::idLookup().end(), it);
        // A built-in has no factory, which is why makeObject reports such a tag as abstract
        // instead of building it.
        EXPECT_EQ(nullptr, it->second.factory);
    }
    // Spot checks against the numbers themselves, so a wrong constant cannot hide.
    EXPECT_EQ(18u, TAG_NULL);
    EXPECT_EQ(24u, TAG_bitvector);
    EXPECT_EQ(35u, TAG_DateTime);
}

struct RegistryError
{
    const char *what;
    std::function<void()> call;
    const char *expected;
};

TEST(TagRegistry, LookupErrorsNameTheTag)
{
    // Number 0 and the name QPoint are built-ins without a factory, so they are found but reported
    // as abstract. The number 15, the id 99 and the name "nothing" are not registered. Each
    // message says number, id, string or tag depending on which lookup failed. A call that throws
    // some other exception type is not caught here and fails the test.
    const RegistryError cases[] = {
        {"unassigned number", [] { TagRegistry::getString(15); }, "Bad registry lookup, number 15"},
        {"unknown name", [] { TagRegistry::getNum("nothing"); },
         "Bad registry lookup, string nothing"},
        {"abstract tag", [] { delete TagRegistry::makeObject(0u); },
         "Trying to make an abstract object, id 0"},
        {"unknown id", [] { delete TagRegistry::makeObject(99u); }, "Bad registry lookup, id 99"},
        {"unknown name to make", [] { delete TagRegistry::makeObject(QString("nothing")); },
         "Bad registry lookup, tag nothing"},
        {"abstract name to make", [] { delete TagRegistry::makeObject(QString("QPoint")); },
         "Trying to make an abstract object, tag QPoint"},
    };
    for (const RegistryError &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            // Reached only when the call returned without throwing.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(c.expected), e.what());
        }
    }
}

TEST(TagRegistry, SimpleLookups)
{
    EXPECT_EQ(QString("QPoint"), TagRegistry::getString(17));
    EXPECT_EQ(2u, TagRegistry::getNum("int8"));
}

TEST(TagRegistry, DuplicateTagIsALogicErrorAndChangesNothing)
{
    RegData again;
    again.tag = 13;
    again.name = "another";
    try {
        // 13 is the built-in string tag, so registering that number again must throw
        // std::logic_error.
        TagRegistry::registerClass(again);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error &e) {
        EXPECT_EQ(std::string("Duplicate registration for code 13"), e.what());
    }
    // The failed registration left no trace in either direction.
    EXPECT_EQ(QString("string"), TagRegistry::getString(13));
    EXPECT_EQ(0u, TagRegistry::stringLookup().count("another"));
}

class RegistryProbe : public Archive::ObjectBase
{
public:
    std::uint32_t getInstanceTag() const override { return 401; }
};

Archive::ObjectBase *makeProbe()
{
    return new RegistryProbe;
}

TEST(TagRegistry, LaterRegistrationsUnderATakenNameKeepTheFirstForTheName)
{
    // Static: the registry keeps registrations for the life of the process.
    static RegObject second(400, "string", nullptr);
    // A second number registered under "string" adds a number-to-name entry, but the name still
    // maps to its first number, 13.
    EXPECT_EQ(13u, TagRegistry::getNum("string"));
    EXPECT_EQ(QString("string"), TagRegistry::getString(400));

    static RegObject probe(401, "RegistryProbe", &makeProbe);
    // makeObject reaches makeProbe both by number and by name, and the new object has no id yet.
    std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(401u));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(401u, made->getInstanceTag());
    EXPECT_EQ(Archive::ObjectBase::InvalidId, made->getObjectId());
    std::unique_ptr<Archive::ObjectBase> byName(TagRegistry::makeObject(QString("RegistryProbe")));
    EXPECT_NE(nullptr, dynamic_cast<RegistryProbe *>(byName.get()));
}

TEST(ObjectBase, BareObjectAndCopiesHaveNoId)
{
    Archive::ObjectBase object;
    // A bare base object has the all-ones id and no clone. 52 is the tag value this test pins for
    // the base class.
    EXPECT_EQ(0xFFFFFFFFu, object.getObjectId());
    EXPECT_EQ(52u, object.getInstanceTag());
    EXPECT_EQ(nullptr, object.clone());
    object.setObjectId(7);
    // Copying does not carry the id: a copy of the object holding id 7 still has the all-ones id.
    Archive::ObjectBase copy(object);
    EXPECT_EQ(0xFFFFFFFFu, copy.getObjectId());
    Archive::ObjectBase target;
    target.setObjectId(9);
    // Assignment likewise keeps the target's own id, 9, instead of taking 7.
    target = object;
    EXPECT_EQ(9u, target.getObjectId());
}

} // namespace
