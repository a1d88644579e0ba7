/*
 * Tests of the class tag table and of the tag registry that makes objects from tags. The table
 * test checks the row count, unique tags, allowed ranges, subsystem numbers, rows without a
 * factory and the single out-of-order row. The registration tests compare what this program's
 * libraries registered against the table through tagsOfSubsystem and registrationProblems. The
 * failure test checks the exact exceptions for unknown tags and for a duplicate registration, and
 * the last test round-trips a MIDI message through an object the registry makes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "frelm_core/midi.h"
#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_registration.h"
#include "project_store/schema/class_tags.h"
#include "support/byte_compare.h"
#include "support/stream_bytes.h"

using namespace Quorvel;

TEST(ClassTags, TheTableAndItsOrder)
{
    ASSERT_EQ(166u, classTagRowCount());
    std::set<std::uint32_t> tags;
    std::uint32_t previous = 0;
    std::size_t abstractRows = 0;
    for (std::size_t i = 0; i < classTagRowCount(); ++i) {
        const ClassTagRow &row = classTagRows()[i];
        EXPECT_TRUE(tags.insert(row.tag).second) << row.tag;
        // Tags outside these ranges fail; 217 and 300 fall in gaps, and the failure test below
        // uses exactly those.
        const bool inRange = (row.tag >= 100 && row.tag <= 216) || row.tag == 230
                             || (row.tag >= 250 && row.tag <= 285)
                             || (row.tag >= 295 && row.tag <= 299)
                             || (row.tag >= 330 && row.tag <= 336);
        EXPECT_TRUE(inRange) << row.tag;
        EXPECT_GE(row.subsystem, 1) << row.tag;
        EXPECT_LE(row.subsystem, 7) << row.tag;
        // Ascending, except that 335 follows 205.
        if (row.tag == 335) {
            EXPECT_EQ(205u, previous);
        } else if (previous != 335) {
            EXPECT_LT(previous, row.tag);
        }
        previous = row.tag;
        if (!row.hasFactory)
            ++abstractRows;
    }
    // Three rows have no factory.
    EXPECT_EQ(3u, abstractRows);
    EXPECT_EQ(nullptr, findClassTagRow(217));
    EXPECT_STREQ("Universe", findClassTagRow(Tag::Universe_Output)->name);
    EXPECT_EQ(190u, Tag::Universe_Output);
    EXPECT_EQ(335u, Tag::BitmapFont_CharData);
    EXPECT_EQ(170u, Tag::TriggerDirectory);
}

// Every class of the libraries this program links is registered under its tag and name: the
// core library's and the store's. The model libraries check their own classes with the same
// function, and the tool's program checks the whole table.
TEST(ClassRegistration, EveryClassOfTheLinkedLibrariesIsRegistered)
{
    const struct
    {
        int subsystem;
        std::vector<std::uint32_t> tags;
    } subsystems[] = {
        {1, {Tag::MidiMessage}},
        {3, {Tag::TriggerDirectory, Tag::DaliSceneDirectory}},
    };
    for (const auto &row : subsystems) {
        EXPECT_EQ(row.tags, tagsOfSubsystem(row.subsystem)) << row.subsystem;
        EXPECT_EQ(QStringList(), registrationProblems(row.tags)) << row.subsystem;
    }

    // Nothing is registered in the model's range outside the table, and what is registered
    // there is registered as the table says.
    std::vector<std::uint32_t> registered;
    // Only tags from 100 to 336 are checked, the span the table covers.
    for (const auto &entry : TagRegistry::idLookup()) {
        if (entry.first >= 100 && entry.first <= 336)
            registered.push_back(entry.first);
    }
    EXPECT_EQ(QStringList(), registrationProblems(registered));
}

TEST(ClassRegistration, ProblemsAreNamed)
{
    const QStringList problems = registrationProblems({9999});
    ASSERT_EQ(1, problems.size());
    EXPECT_EQ(QStringLiteral("Tag 9999 is not in the class tag table"), problems.first());
    // Checked only when this program did not register GuiFeatures; the message then names the
    // class and its tag.
    if (TagRegistry::idLookup().count(Tag::GuiFeatures) == 0) {
        EXPECT_EQ(QStringList{QStringLiteral("GuiFeatures is not registered under tag 100")},
                  registrationProblems({Tag::GuiFeatures}));
    }
}

TEST(ClassRegistration, RegistryFailures)
{
    struct Case
    {
        std::uint32_t tag;
        const char *message;
    };
    for (const Case &c :
         {Case{217, "Bad registry lookup, id 217"}, Case{300, "Bad registry lookup, id 300"}}) {
        try {
            std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(c.tag));
            ADD_FAILURE() << c.tag;
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(c.message), e.what());
        }
    }
    // A second registration under a tag of the table fails.
    try {
        // Constructing a registration object registers the tag, so a second one under 170 throws
        // during construction.
        RegObject again(Tag::TriggerDirectory, QStringLiteral("TriggerDirectory"), nullptr);
        ADD_FAILURE();
    } catch (const std::logic_error &e) {
        EXPECT_EQ(std::string("Duplicate registration for code 170"), e.what());
    }
}

// The registry's MIDI message record reads and writes what the message itself does.
TEST(ClassRegistration, MidiMessageRecordStreamsLikeTheMessage)
{
    MidiMessage note;
    const std::uint8_t bytes[] = {60, 127};
    note.build(MidiMessage::NoteOn, 3, 2, bytes);
    // The bytes the message writes itself, used as the reference for the record.
    const QByteArray written = TestSupport::binaryBytes([&](OutStream &out) { note.save(out); });

    std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(Tag::MidiMessage));
    ASSERT_TRUE(made);
    TestSupport::BinaryBytesIn in(written);
    made->load(in.stream);
    // Loading must consume every byte, and saving again must give the same bytes.
    EXPECT_EQ(0, in.stream.bytesLeft());
    EXPECT_TRUE(
        sameBytes(written, TestSupport::binaryBytes([&](OutStream &out) { made->save(out); })));
    std::unique_ptr<Archive::ObjectBase> copy(made->clone());
    EXPECT_EQ(Tag::MidiMessage, copy->getInstanceTag());
}
