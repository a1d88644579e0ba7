/*
 * Checks the handle classes, the archive error texts, the object address record and the tag
 * registry, with each gtest case building its own values. Handles are converted between element
 * types by construction, so a cast to an unrelated class gives a null handle that still carries
 * the source's sequence number and time, while the removal marker survives every such cast. The
 * stream cases write through a binary out stream into a QBuffer or the byte helpers and read the
 * same bytes back, so each save is checked both byte for byte and by round trip.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include <memory>
#include <stdexcept>
#include <string>

#include "frelm_core/binary_stream.h"
#include "frelm_core/tag_registry.h"
#include "project_store/archive/archive_error.h"
#include "project_store/archive/directory.h"
#include "project_store/archive/handles.h"
#include "project_store/archive/value_record_box.h"
#include "store_test_support.h"
#include "support/byte_compare.h"
#include "support/stream_bytes.h"

using namespace Archive;
using StoreTest::Item;
using StoreTest::Other;

TEST(Handles, CastToAnotherClassIsNullButKeepsVersion)
{
    // The two trailing arguments become the sequence number and the time, which the checks below
    // read back as 7 and 1234.
    ObjectPtr<ObjectBase> source(new Item(5), 7, 1234);
    // Item and Other share only ObjectBase, so this conversion finds no Other: it holds no object
    // and is null, yet the version fields are still copied from source.
    ConstObjectPtr<Other> other(source);
    EXPECT_FALSE(other.hasObject());
    EXPECT_TRUE(other.isNull());
    EXPECT_EQ(7u, other.getSequenceNum());
    EXPECT_EQ(1234u, other.getTime());

    ConstObjectPtr<Item> item(source);
    ASSERT_TRUE(item.hasObject());
    EXPECT_EQ(5, item->value);
    // The successful cast shares the very same object, so the raw addresses must match.
    EXPECT_EQ(source.object(), item.get());
}

TEST(Handles, RemovalMarkerPassesThroughEveryCastAndHoldsNoObject)
{
    // A removal marker with sequence 3 and time 9 is neither null nor holding an object, which
    // sets it apart from an empty handle.
    PointerBase marker = PointerBase::removalMarker(3, 9);
    EXPECT_TRUE(marker.isRemovalMarker());
    EXPECT_FALSE(marker.hasObject());
    EXPECT_FALSE(marker.isNull());
    EXPECT_EQ(nullptr, marker.object());

    ConstObjectPtr<Item> asItem(marker);
    ObjectPtr<Other> asOther(marker);
    ConstObjectPtr<ObjectBase> asBase(marker);
    // Each typed view is looked at through its PointerBase base, so the same four checks run on
    // all three casts.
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
    // The address is compared as an integer, so the check never dereferences the sentinel.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(PointerBase::sentinel()), std::uintptr_t(4096));
}

TEST(Handles, LastHandleDestroysTheObjectOnce)
{
    // Item counts its live instances in a process-wide atomic, so the test compares against the
    // count taken before rather than against zero.
    const int before = Item::liveCount();
    {
        ObjectPtr<ObjectBase> a(new Item(1));
        ConstObjectPtr<Item> b(a);
        ConstObjectPtr<Other> c(a); // null, owns nothing
        ObjectPtr<ObjectBase> d = b;
        EXPECT_EQ(before + 1, Item::liveCount());
        // a, b and d share ownership of the one Item; the null c adds nothing, which gives 3.
        EXPECT_EQ(3, a.useCount());
        // Assigning an empty handle drops only a's share, and b and d keep the Item alive until
        // the block ends.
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
    // Codes 0 to 31 have texts; 32 and -1 both lie outside that range and get the fallback text.
    // Each expected string is compared exactly as getErrorString returns it.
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
    // Ids of 0xFFFFFFFF print in decimal, as 4294967295, in the text from what().
    archive_exception e(DatabaseNotPresent, 0xFFFFFFFFu, 0xFFFFFFFFu, 7);
    EXPECT_STREQ("Archive error 3 (ObjId 4294967295, ArrayId 4294967295, dbId 7)", e.what());
    EXPECT_EQ(DatabaseNotPresent, e.code());
    EXPECT_EQ(7u, e.dbId());
}

TEST(ObjectTag, SavesArrayObjectDatabaseInThisOrderAndReadsBack)
{
    // A default ObjectTag has all three ids at 0xFFFFFFFF and reports tag 55, the tag the registry
    // cases below make.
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
    // The expected bytes are three big-endian 32-bit words in save order: ObjectTag(3, 12,
    // 0x01020304) writes the array id 12, then the object id, then the database id 3.
    const QByteArray expected = QByteArray::fromHex("0000000c"
                                                    "01020304"
                                                    "00000003");
    EXPECT_EQ(expected.toHex(), buffer.data().toHex());

    // The same buffer is read back, so the three written words must load into an equal tag.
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
        bool hasFactory; // the frame tags only frame data
    };
    // Tags 50 to 55 must map both ways between number and name. Only the three with a factory can
    // be made; asking for any of the others must throw.
    const Case cases[] = {{50, "ArchiveDatabase", false},
                          {51, "ArchiveArray", false},
                          {52, "ObjectBase", true},
                          {53, "DirectoryBase", true},
                          {54, "ArchiveFileObjectPtr", false},
                          {55, "ObjectTag", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(QString::fromLatin1(c.name), TagRegistry::getString(c.tag));
        EXPECT_EQ(c.tag, TagRegistry::getNum(QString::fromLatin1(c.name)));
        if (c.hasFactory) {
            std::unique_ptr<ObjectBase> made(TagRegistry::makeObject(c.tag));
            ASSERT_NE(nullptr, made);
            EXPECT_EQ(c.tag, made->getInstanceTag());
            EXPECT_EQ(0xFFFFFFFFu, made->getObjectId());
        } else {
            // A tag without a factory must throw std::runtime_error whose text ends with the tag
            // number, such as id 50.
            try {
                std::unique_ptr<ObjectBase> made(TagRegistry::makeObject(c.tag));
                ADD_FAILURE() << "made an object";
            } catch (const std::runtime_error &e) {
                EXPECT_EQ("Trying to make an abstract object, id " + std::to_string(c.tag),
                          e.what());
            }
        }
    }
}

// The registry's directory (53) and object address (55) are the empty values, and they
// stream as the values themselves do.
TEST(StoreTags, ValueFactoriesMakeEmptyValues)
{
    // Tag 53 makes a ValueRecordBox around DirectoryBase, so the cast reaches its value, and both
    // of its maps start empty.
    std::unique_ptr<ObjectBase> directory(TagRegistry::makeObject(53));
    auto *boxedDirectory = dynamic_cast<ValueRecordBox<DirectoryBase> *>(directory.get());
    ASSERT_NE(nullptr, boxedDirectory);
    EXPECT_TRUE(boxedDirectory->value.numberToId().empty());
    EXPECT_TRUE(boxedDirectory->value.idToNumber().empty());

    std::unique_ptr<ObjectBase> address(TagRegistry::makeObject(55));
    auto *boxedAddress = dynamic_cast<ValueRecordBox<ObjectTag> *>(address.get());
    ASSERT_NE(nullptr, boxedAddress);
    EXPECT_EQ(ObjectTag(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu), boxedAddress->value);

    const QByteArray written =
        TestSupport::binaryBytes([](OutStream &out) { ObjectTag(3, 12, 0x01020304).save(out); });
    TestSupport::BinaryBytesIn in(written);
    // Loading into the boxed object replaces the empty address with the streamed one. A clone must
    // keep tag 55 and write the same bytes.
    address->load(in.stream);
    EXPECT_EQ(ObjectTag(3, 12, 0x01020304), boxedAddress->value);
    std::unique_ptr<ObjectBase> copy(address->clone());
    EXPECT_EQ(55u, copy->getInstanceTag());
    EXPECT_TRUE(
        sameBytes(written, TestSupport::binaryBytes([&](OutStream &out) { copy->save(out); })));

    // An empty directory writes two empty maps and reads them back.
    const QByteArray emptyDirectory =
        TestSupport::binaryBytes([&](OutStream &out) { directory->save(out); });
    // The directory made by the registry must save exactly as a plain DirectoryBase does.
    EXPECT_TRUE(
        sameBytes(TestSupport::binaryBytes([](OutStream &out) { DirectoryBase().save(out); }),
                  emptyDirectory));
    TestSupport::BinaryBytesIn directoryIn(emptyDirectory);
    directory->load(directoryIn.stream);
    // Loading must use up every byte, so load reads exactly what save wrote.
    EXPECT_EQ(0, directoryIn.stream.bytesLeft());
}
