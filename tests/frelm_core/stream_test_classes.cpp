/*
 * Gives TestShow a deep copy and registers each test class, the value record and the bare
 * TestFrame tag under their header numbers. The stream round trips can then make these classes by
 * tag or by name.
 */
#include "stream_test_classes.h"

Archive::ObjectBase *TestShow::clone() const
{
    auto *copy = new TestShow;
    copy->properties = properties;
    for (const auto &item : items)
        copy->items.emplace_back(item ? static_cast<TestItem *>(item->clone()) : nullptr);
    copy->when = when;
    copy->flags = flags;
    return copy;
}

REGISTER_STREAM_CLASS(TestShow, TestShow, "TestShow")
REGISTER_STREAM_CLASS(TestItem, TestItem, "TestItem")
REGISTER_STREAM_CLASS(TestSpecialItem, TestSpecialItem, "TestSpecialItem")
REGISTER_STREAM_CLASS(TestOther, TestOther, "TestOther")
REGISTER_STREAM_VALUE(TestRecord, TestRecord, "TestRecord")
REGISTER_STREAM_TAG(TestFrame, TAG_TestFrame, "TestFrame")
