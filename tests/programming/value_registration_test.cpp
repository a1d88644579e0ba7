#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frelm_core/object_base.h"
#include "frelm_core/tag_registry.h"
#include "project_store/schema/class_registration.h"
#include "value_streams.h"

namespace {

// Each tag is registered under its name with a factory whose object answers the tag.
void expectRegistered(const std::vector<std::pair<std::uint32_t, const char *>> &table)
{
    std::vector<std::uint32_t> tags;
    for (const auto &row : table) {
        EXPECT_EQ(QString::fromLatin1(row.second), TagRegistry::getString(row.first)) << row.first;
        std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(row.first));
        ASSERT_TRUE(made) << row.first;
        EXPECT_EQ(row.first, made->getInstanceTag());
        tags.push_back(row.first);
    }
    EXPECT_EQ(QStringList(), Quorvel::registrationProblems(tags));
}

// The colour and contour values are registered before main under their tags and names, each
// with a factory whose object streams like the value itself.
TEST(ProgrammingValueRegistration, ValuesAreRegisteredUnderTheirTags)
{
    struct Registration
    {
        std::uint32_t tag;
        const char *name;
        const char *defaultBytes; // what the factory's object saves
    };
    const std::vector<Registration> table = {
        {185, "ColourGradient", "0000"},
        {186, "RGBData", "000000ff8018"},
        {194, "ContourParameters", "0000 0000 0000 00000000 0000"},
    };
    for (const Registration &r : table) {
        EXPECT_EQ(QString::fromLatin1(r.name), TagRegistry::getString(r.tag)) << r.tag;
        std::unique_ptr<Archive::ObjectBase> made(TagRegistry::makeObject(r.tag));
        ASSERT_TRUE(made) << r.tag;
        EXPECT_EQ(r.tag, made->getInstanceTag());
        EXPECT_EQ(
            "", ValueStreams::differenceFromHex(
                    r.defaultBytes, ValueStreams::write([&](OutStream &out) { made->save(out); })))
            << r.tag;
    }
    EXPECT_EQ(QStringList(), Quorvel::registrationProblems({185, 186, 194}));
}

// The timeline, text and font records are registered under their tags; nested records carry
// the name of their enclosing class (the glyph record right after the legacy font metrics).
TEST(ProgrammingValueRegistration, TimelineRecordsAreRegistered)
{
    const std::vector<std::pair<std::uint32_t, const char *>> table = {
        {102, "TimelineProperties"},
        {110, "Timeline"},
        {175, "TimelineOptions"},
        {176, "Cuelist"},
        {193, "TimelineEl"},
        {195, "TextProperties"},
        {196, "TimelineFragment"},
        {197, "DynamicText"},
        {198, "DynamicTextPart"},
        {202, "FontData"},
        {204, "BitmapFont"},
        {205, "LegacyBitmapFontMetrics"},
        {335, "BitmapFont"},
        {207, "TextSlotValues"},
        {273, "ParticleSystem"},
        {332, "WaypointSection"},
        {333, "WaypointSection"},
    };
    expectRegistered(table);
}

// The look, scene, cue and curve-table records are registered under their tags; the release
// entry carries the name of the look that holds it.
TEST(ProgrammingValueRegistration, LookAndCurveRecordsAreRegistered)
{
    const std::vector<std::pair<std::uint32_t, const char *>> table = {
        {171, "Lkel"},         {172, "LookSequence"},  {173, "Look"},    {174, "Cue"},
        {191, "Scene"},        {208, "CrossfadePath"}, {209, "FxTable"}, {210, "DimmerCurve"},
        {251, "LookFragment"}, {274, "CueMacro"},      {275, "DaliEl"},  {298, "Look"},
    };
    expectRegistered(table);
    EXPECT_EQ(173u, TagRegistry::getNum(QStringLiteral("Look")));
}

} // namespace
