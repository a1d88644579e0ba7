/*
 * Tests the version-1 media conversion end to end: it builds show bytes from clip and slot
 * records, converts them through a ConversionRun, then saves and reopens the package to inspect
 * what was stored. The clip and slot helpers fill record values, showWithMedia packs them into the
 * "media clips" and "media slots" blocks of one show, and listedClipIds reads the media folder
 * back. Each test converts before it reads the run's context, and calls saveAndReopen before it
 * asks for the package. The context's id lookups tie each version-1 id to the id its converted
 * clip was stored under.
 */
#include "model/object_folder.h"
#include "model/project_records.h"
#include "project_store/resources/project_resource_manager.h"
#include "project_store/schema/project_schema.h"
#include "support/conversion/conversion_run.h"
#include "support/qt_print.h"
#include "support/v1_bundle_writer.h"
#include "support/v1_controller_writer.h"
#include "support/v1_record_block.h"
#include "support/v1_show_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

// Media clips and slots: both become version-2 media clips, numbered in one run and listed
// in the media folder; clips keep their files as project resources.

namespace {

// Passed both to the show writer and to each record block, so every block is written for the same
// version as the show that holds it.
constexpr std::uint16_t version = 454;
// Object id of the folder that listedClipIds opens; the tests expect every converted clip and slot
// to be filed there.
constexpr std::uint32_t mediaFolder = 0;
// Index into a resource's usage counters, read in the first test to count the clips that use the
// shared file.
constexpr std::uint32_t mediaClipResourceCounter = 2; // the bit of MediaClipResource

// Only id, name and path are set and every other field keeps its default; an empty path gives a
// clip without a file, as clip 5 shows in the first test.
V1Test::ClipValues clip(std::uint16_t id, const char *name, const char *path)
{
    V1Test::ClipValues values;
    values.id = id;
    values.name = name;
    values.path = path;
    return values;
}

// Slot records carry no path, so a converted slot never gets a file or a resource.
V1Test::SlotValues slot(std::uint16_t id, const char *name)
{
    V1Test::SlotValues values;
    values.id = id;
    values.name = name;
    return values;
}

// Both blocks go into every show built here, even when a list is empty, so the show without media
// is made with emptyShow instead.
std::string showWithMedia(const std::vector<V1Test::ClipValues> &clips,
                          const std::vector<V1Test::SlotValues> &mediaSlots)
{
    return V1Test::V1ShowWriter::showWithBlocks(
        version,
        {{"media clips",
          V1Test::recordBlock<V1Test::ClipValues>(version, clips, &V1Test::writeMediaClip)},
         {"media slots",
          V1Test::recordBlock<V1Test::SlotValues>(version, mediaSlots, &V1Test::writeMediaSlot)}});
}

// Returns the folder's object ids in the folder's order, and flags any entry that is not a media
// clip, so converted slots must come back as media clips too.
std::vector<std::uint32_t> listedClipIds(const TestSupport::ReopenedPackage &package)
{
    std::vector<std::uint32_t> ids;
    const auto folder = package.object<ObjectFolder>(ObjectFolder::ArrayId, mediaFolder);
    // A missing folder gives an empty list rather than a failure, which the show without media
    // depends on.
    if (!folder.hasObject())
        return ids;
    for (const Archive::ObjectTag &tag : folder->objects) {
        EXPECT_EQ(MediaClip::ArrayId, tag.arrayId);
        ids.push_back(tag.objectId);
    }
    return ids;
}

} // namespace

// The bundle holds the show and its media files; clips 1, 2 and 5 and slot 0 take the numbers 0 to
// 3 in that order, and the two files share one resource.
TEST(MediaConversion, ClipsAndASlotFromABundleShareOneRunOfNumbersAndTheirFiles)
{
    TestSupport::ConversionRun run;
    // Clips 1 and 2 name files of the same content beside the show, clip 5 has none; slot 0
    // comes after every clip whatever its id.
    const std::string show =
        showWithMedia({clip(1, "Intro", "./media/intro.mov"), clip(2, "Copy", "./media/copy.mov"),
                       clip(5, "Empty", "")},
                      {slot(0, "Live")});
    // The clips' ./media paths name the media entries that are added to this bundle beside
    // Show.kop.
    const QString bundle = QDir(run.folder()).filePath(QStringLiteral("Show.koe"));
    ASSERT_TRUE(TestSupport::V1BundleWriter()
                    .addEntry("Show.kop", QByteArray::fromStdString(show))
                    .addEntry("media/intro.mov", "the same frames")
                    .addEntry("media/copy.mov", "the same frames")
                    .writeTo(bundle));
    // Unlike the other tests, this one converts a bundle file on disk through convertFile rather
    // than raw show bytes through convert.
    ASSERT_TRUE(run.convertFile(bundle));
    EXPECT_EQ(QStringList(), run.errorLines());
    // The step reports once for both blocks together, not once per block.
    EXPECT_EQ(1,
              run.reportLines().count(QStringLiteral("Converting media clips and media slots...")));

    const ConversionContext &maps = run.context();
    // The empty-path clip is mapped as well, so a clip without a file is still converted.
    ASSERT_EQ(3u, maps.mediaClipIdLookup.size());
    ASSERT_EQ(1u, maps.mediaSlotIdLookup.size());
    const std::uint32_t intro = maps.mediaClipIdLookup.at(1);
    const std::uint32_t copy = maps.mediaClipIdLookup.at(2);
    const std::uint32_t empty = maps.mediaClipIdLookup.at(5);
    const std::uint32_t live = maps.mediaSlotIdLookup.at(0);

    ASSERT_TRUE(run.saveAndReopen());
    const TestSupport::ReopenedPackage &package = run.package();
    // Clips are listed in their version-1 order and the slot comes after them, although slot 0 has
    // the lowest version-1 id.
    EXPECT_EQ((std::vector<std::uint32_t>{intro, copy, empty, live}), listedClipIds(package));

    // The number column is the one run that clips and slots share: 0 to 2 for the clips, 3 for the
    // slot.
    const struct
    {
        std::uint32_t id;
        const char *name;
        std::uint32_t number;
        bool hasFile;
    } expected[] = {{intro, "Intro", 0, true},
                    {copy, "Copy", 1, true},
                    {empty, "Empty", 2, false},
                    {live, "Live", 3, false}};
    // Takes the key of the first clip that has a file; every later clip with a file must carry
    // that same key, so both clips point at one resource.
    QUuid sharedKey;
    for (const auto &row : expected) {
        const auto converted = package.object<MediaClip>(MediaClip::ArrayId, row.id);
        ASSERT_TRUE(converted.hasObject()) << row.name;
        EXPECT_EQ(QString::fromLatin1(row.name), converted->name);
        EXPECT_EQ(row.number, converted->number) << row.name;
        // The resource key and the path must be both set or both empty.
        EXPECT_EQ(row.hasFile, !converted->resource.isNull()) << row.name;
        EXPECT_EQ(row.hasFile, !converted->path.isEmpty()) << row.name;
        if (row.hasFile) {
            EXPECT_TRUE(converted->path.endsWith(QStringLiteral(".mov"))) << row.name;
            if (sharedKey.isNull())
                sharedKey = converted->resource;
            EXPECT_EQ(sharedKey, converted->resource) << row.name;
        }
    }

    // One resource with two media-clip uses, copied into the package.
    const ResourceEntry *resource = ProjectResourceManager::get().findEntry(sharedKey);
    // The test stops here if no entry has that key, before the resource is dereferenced below.
    ASSERT_NE(nullptr, resource);
    // One use per clip with a file; the empty clip and the slot add none.
    EXPECT_EQ(2u, resource->usage[mediaClipResourceCounter]);
    const auto properties = package.object<ProjectProperties>(0, Quorvel::MiscProjectProperties);
    ASSERT_TRUE(properties.hasObject());
    EXPECT_EQ(6u, properties->embeddedResourceTypes);
    // Entries are matched by file name alone, wherever they sit in the package; exactly one match
    // means the shared file was copied once, not once per clip.
    const QString embeddedName = ProjectResourceManager::embeddedFileName(*resource);
    QStringList embedded;
    for (const QString &entry : package.entries) {
        if (QFileInfo(entry).fileName() == embeddedName)
            embedded << entry;
    }
    EXPECT_EQ(1, embedded.size()) << package.entries.join(QLatin1Char(' ')).toStdString();
}

// Slots alone take the numbers 0 and 1 and are listed in version-1 id order, 3 then 8; the line
// feed in the first name becomes a blank.
TEST(MediaConversion, SlotsWithoutClipsAreNumberedFromZero)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithMedia({}, {slot(3, "First\nSlot"), slot(8, "Second")})));
    EXPECT_EQ(QStringList(), run.errorLines());
    EXPECT_EQ(1,
              run.reportLines().count(QStringLiteral("Converting media clips and media slots...")));
    // No clip records, so the clip lookup stays empty while the slot lookup fills.
    EXPECT_TRUE(run.context().mediaClipIdLookup.empty());
    ASSERT_TRUE(run.saveAndReopen());

    const std::vector<std::uint32_t> listed = listedClipIds(run.package());
    ASSERT_EQ(2u, listed.size());
    EXPECT_EQ(run.context().mediaSlotIdLookup.at(3), listed[0]);
    EXPECT_EQ(run.context().mediaSlotIdLookup.at(8), listed[1]);
    const auto first = run.package().object<MediaClip>(MediaClip::ArrayId, listed[0]);
    ASSERT_TRUE(first.hasObject());
    EXPECT_EQ(QStringLiteral("First Slot"), first->name);
    EXPECT_EQ(0u, first->number);
    EXPECT_TRUE(first->resource.isNull());
    const auto second = run.package().object<MediaClip>(MediaClip::ArrayId, listed[1]);
    ASSERT_TRUE(second.hasObject());
    EXPECT_EQ(1u, second->number);
}

// An empty show gives no report line for media, no folder entries and no media clips.
TEST(MediaConversion, AShowWithoutMediaSaysNothingAndListsNothing)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(V1Test::V1ShowWriter::emptyShow(version).data()));
    EXPECT_EQ(0,
              run.reportLines().count(QStringLiteral("Converting media clips and media slots...")));
    ASSERT_TRUE(run.saveAndReopen());
    EXPECT_TRUE(listedClipIds(run.package()).empty());
    // Both checks are needed because the folder's list and the store of media clips are read
    // separately.
    EXPECT_TRUE(run.package().objectIds(MediaClip::ArrayId).empty());
}

// Looking up an id the step never converted returns -1 and logs one error per lookup.
TEST(MediaConversion, AnElementNamingAClipTheStepDidNotSeeFindsNone)
{
    TestSupport::ConversionRun run;
    ASSERT_TRUE(run.convert(showWithMedia({clip(1, "Intro", "")}, {})));
    // Clears the conversion's own lines, so only the two lookup errors remain to compare.
    run.clearLines();
    EXPECT_EQ(-1, run.context().getQuorvelMediaClipId(7));
    // Slot 1 is unknown because no slots were converted; its error text still speaks of a media
    // clip id.
    EXPECT_EQ(-1, run.context().getQuorvelMediaSlotId(1));
    EXPECT_EQ(
        (QStringList{QStringLiteral("Couldn't find a v2 media clip id for v1 media clip id 7"),
                     QStringLiteral("Couldn't find a v2 media clip id for v1 media slot id 1")}),
        run.errorLines());
}
