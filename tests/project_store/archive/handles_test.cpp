#include <gtest/gtest.h>

#include <QBuffer>

#include <memory>

#include "frelm_core/binary_stream.h"
#include "frelm_core/tag_registry.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/handles.h"
#include "store_test_support.h"

using namespace Archive;
using StoreTest::Item;
using StoreTest::Other;

TEST(Handles, CastToAnotherClassIsNullButKeepsVersion)
{
    ObjectPtr<ObjectBase> source(new Item(5), 7, 1234);
    ConstObjectPtr<Other> other(source);
    EXPECT_FALSE(other.hasObject());
    EXPECT_TRUE(other.isNull());
    EXPECT_EQ(7u, other.getSequenceNum());
    EXPECT_EQ(1234u, other.getTime());

    ConstObjectPtr<Item> item(source);
    ASSERT_TRUE(item.hasObject());
    EXPECT_EQ(5, item->value);
    EXPECT_EQ(source.object(), item.get());
}

TEST(Handles, RemovalMarkerPassesThroughEveryCastAndHoldsNoObject)
{
    PointerBase marker = PointerBase::removalMarker(3, 9);
    EXPECT_TRUE(marker.isRemovalMarker());
    EXPECT_FALSE(marker.hasObject());
    EXPECT_FALSE(marker.isNull());
    EXPECT_EQ(nullptr, marker.object());

    ConstObjectPtr<Item> asItem(marker);
    ObjectPtr<Other> asOther(marker);
    ConstObjectPtr<ObjectBase> asBase(marker);
    for (const PointerBase *h :
         {static_cast<const PointerBase *>(&asItem), static_cast<const PointerBase *>(&asOther),
          static_cast<const PointerBase *>(&asBase)}) {
        EXPECT_TRUE(h->isRemovalMarker());
        EXPECT_FALSE(h->hasObject());
        EXPECT_EQ(3u, h->getSequenceNum());
        EXPECT_EQ(9u, h->getTime());
    }
    // The marker is a real sentinel object, never an address made from a small number.
    EXPECT_NE(nullptr, PointerBase::sentinel());
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(PointerBase::sentinel()), std::uintptr_t(4096));
}

TEST(Handles, LastHandleDestroysTheObjectOnce)
{
    const int before = Item::liveCount();
    {
        ObjectPtr<ObjectBase> a(new Item(1));
        ConstObjectPtr<Item> b(a);
        ConstObjectPtr<Other> c(a); // null, owns nothing
        ObjectPtr<ObjectBase> d = b;
        EXPECT_EQ(before + 1, Item::liveCount());
        EXPECT_EQ(3, a.useCount());
        a = PointerBase();
        EXPECT_EQ(before + 1, Item::liveCount());
    }
    EXPECT_EQ(before, Item::liveCount());
}

TEST(ArchiveError, TextsAndUnknownCodes)
{
    struct Case
    {
        int code;
        const char *text;
    };
    const Case cases[] = {
        {0, "Internal error"},
        {1, "Commit failure"},
        {15, "Edit transaction calling transponders"},
        {22, "Restored object already esixts"},
        {27, "Sequence number mismatch on replace"},
        {31, "Directory number not used"},
        {32, "Unknown error"},
        {-1, "Unknown error"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QString::fromLatin1(c.text), getErrorString(c.code)) << c.code;
}

TEST(ArchiveError, WhatFormatsCodeAndIds)
{
    archive_exception e(DatabaseNotPresent, 0xFFFFFFFFu, 0xFFFFFFFFu, 7);
    EXPECT_STREQ("Archive error 3 (ObjId 4294967295, ArrayId 4294967295, dbId 7)", e.what());
    EXPECT_EQ(DatabaseNotPresent, e.code());
    EXPECT_EQ(7u, e.dbId());
}

TEST(ObjectTag, SavesArrayObjectDatabaseInThisOrderAndReadsBack)
{
    ObjectTag fresh;
    EXPECT_EQ(0xFFFFFFFFu, fresh.dbId);
    EXPECT_EQ(0xFFFFFFFFu, fresh.arrayId);
    EXPECT_EQ(0xFFFFFFFFu, fresh.objectId);
    EXPECT_EQ(55u, fresh.getInstanceTag());

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        BinaryOutStream out;
        out.setBuffer(buffer);
        ObjectTag(3, 12, 0x01020304).save(out);
    }
    buffer.close();
    const QByteArray expected = QByteArray::fromHex("0000000c"
                                                    "01020304"
                                                    "00000003");
    EXPECT_EQ(expected.toHex(), buffer.data().toHex());

    buffer.open(QIODevice::ReadOnly);
    BinaryInStream in;
    in.setBuffer(buffer);
    ObjectTag back;
    back.load(in);
    EXPECT_EQ(ObjectTag(3, 12, 0x01020304), back);
}

TEST(StoreTags, RegisteredAtStartUp)
{
    struct Case
    {
        std::uint32_t tag;
        const char *name;
    };
    const Case cases[] = {{50, "ArchiveDatabase"},
                          {51, "ArchiveArray"},
                          {52, "ObjectBase"},
                          {54, "ArchiveFileObjectPtr"},
                          {55, "ObjectTag"}};
    for (const Case &c : cases) {
        EXPECT_EQ(QString::fromLatin1(c.name), TagRegistry::getString(c.tag)) << c.tag;
        EXPECT_EQ(c.tag, TagRegistry::getNum(QString::fromLatin1(c.name)));
    }
    std::unique_ptr<ObjectBase> bare(TagRegistry::makeObject(52));
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(0xFFFFFFFFu, bare->getObjectId());
    EXPECT_EQ(52u, bare->getInstanceTag());
}
