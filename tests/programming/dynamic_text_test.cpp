/*
 * Checks how DynamicText splits a source string into static and dynamic parts, using angle-bracket
 * slot names and backslash escapes. It also covers its invalid marker, its equality and its stream
 * form, then TextSlotValues storage and the TextProperties layout, merge and apply. Most tests
 * build an object, save it, compare the bytes with hex built from TextHex::string, then load that
 * hex back and expect an equal object. Merge turns each differing field into that field's own
 * mixed value. Apply copies only the fields that are not mixed, so a selection is merged first and
 * the result is then applied to each element.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frelm_core/tag_registry.h"
#include "programming/dynamic_text.h"
#include "programming/text_properties.h"
#include "project_store/schema/class_registration.h"
#include "text_hex.h"
#include "value_streams.h"

namespace {

using TextHex::string;
using ValueStreams::differenceFromHex;

// The parts as one line: S for a static part, D for a dynamic one, X for the invalid marker.
std::string describeParts(const DynamicText &text)
{
    std::string described;
    for (const DynamicTextPart &part : text.getParts()) {
        // The separator goes only between entries, so an empty part list gives "" and one part
        // gives no " | ".
        if (!described.empty())
            described += " | ";
        // Any kind other than Static or Dynamic prints as "X:", which is how the part left by
        // setInvalid shows up.
        described += part.kind == DynamicTextPart::Static    ? "S:"
                     : part.kind == DynamicTextPart::Dynamic ? "D:"
                                                             : "X:";
        described += part.text.toStdString();
    }
    return described;
}

TEST(DynamicText, SetTextSplitsTheSourceIntoParts)
{
    struct Row
    {
        const char *source;
        const char *parts;
    };
    // Each row pairs a source with its expected parts. For example, "Now <time> today" gives a
    // static "Now ", a dynamic "time" and a static " today"; the static part's trailing space plus
    // the separator shows as two spaces.
    const std::vector<Row> rows = {
        {"", ""},
        {"Hello", "S:Hello"},
        {"Now <time> today", "S:Now  | D:time | S: today"},
        {"<a><b>", "D:a | D:b"},
        {"x<>y", "S:x | S:y"},               // an empty slot name gives no part
        {"before <unfinished", "S:before "}, // an unfinished slot name is dropped
        {"a\\<b", "S:a<b"},                  // an escaped "<" is literal
        {"a\\\\b", "S:a\\b"},                // so is an escaped backslash
        {"a\\b", "S:ab"},                    // an escape before another character is dropped
        {"a>b", "S:ab"},                     // a ">" outside a slot name is never shown
        {"<na<me>", "D:name"},               // a "<" inside a slot name is dropped
        {"<n\\<m>", "D:n<m"},
        {"<slot\\>rest", "D:slot | S:rest"}, // an escaped ">" still ends the slot name ...
        {"<s\\><t>", "D:s | S:<t"},          // ... and the escape stays pending after it
        {"tab\there", "S:tab\there"},
    };
    // A fresh object per row; getText must return the source unchanged even where the parts drop
    // characters, as with "a>b" whose only part is "ab".
    for (const Row &row : rows) {
        SCOPED_TRACE(row.source);
        DynamicText text;
        text.setText(QString::fromUtf8(row.source));
        EXPECT_EQ(QString::fromUtf8(row.source), text.getText());
        EXPECT_EQ(row.parts, describeParts(text));
        // No source, however unfinished or oddly escaped, makes setText produce the invalid
        // marker.
        EXPECT_FALSE(text.isInvalid());
    }

    // Setting a text again replaces the parts.
    DynamicText text;
    text.setText(QStringLiteral("<a>"));
    // The second setText discards the dynamic part "a" rather than adding to it.
    text.setText(QStringLiteral("b"));
    EXPECT_EQ("S:b", describeParts(text));
}

TEST(DynamicText, InvalidMarkerAndEquality)
{
    DynamicText text;
    // With no parts at all the text is not invalid, so invalidity comes from a marker part, not
    // from an empty list.
    EXPECT_FALSE(text.isInvalid()); // no parts
    text.setText(QStringLiteral("a<b>"));
    // After setInvalid the source reads back empty and the parts are a single marker with empty
    // text, as the next three checks show.
    text.setInvalid();
    EXPECT_TRUE(text.isInvalid());
    EXPECT_TRUE(text.getText().isEmpty());
    EXPECT_EQ("X:", describeParts(text));

    DynamicText a;
    a.setText(QStringLiteral("x <y>"));
    DynamicText b = a;
    EXPECT_EQ(a, b);
    // Only the kind of the "y" part changes while the source stays the same, so equality must
    // compare part kinds and not only the source.
    b.parts[1].kind = DynamicTextPart::Static; // one part's kind only
    EXPECT_NE(a, b);
    b = a;
    b.insertStaticPart(QStringLiteral("z"));
    EXPECT_NE(a, b);
    b = a;
    // Here the parts are equal and only the source differs, so equality covers both the source and
    // the parts.
    b.text = QStringLiteral("other");
    EXPECT_NE(a, b);
}

TEST(DynamicText, StreamsTheSourceAndTheTaggedParts)
{
    DynamicText text;
    text.setText(QStringLiteral("Hi <who>"));
    // The expected bytes are the source string, then 0007 and a part count of 2, then each part in
    // order as 00c6, a kind byte and its text. "Hi " carries 01 and "who" carries 02.
    const std::string hex = string("Hi <who>") + "0007 00000002 " + "00c6 01 " + string("Hi ")
                            + "00c6 02 " + string("who");
    // differenceFromHex returns an empty string when the written bytes match the hex.
    EXPECT_EQ("",
              differenceFromHex(hex, ValueStreams::write([&](OutStream &out) { text.save(out); })));

    DynamicText loaded;
    // The object starts with "<old>", so the equality check proves that load replaces both the
    // source and the parts.
    loaded.setText(QStringLiteral("<old>"));
    ValueStreams::read(hex, ValueStreams::CurrentVersion, [&](InStream &in) { loaded.load(in); });
    EXPECT_EQ(text, loaded);

    // The default text: a null source and no parts.
    EXPECT_EQ("", differenceFromHex(
                      "ffffffff 0007 00000000",
                      ValueStreams::write([](OutStream &out) { DynamicText().save(out); })));

    DynamicText fromText;
    ValueStreams::textRoundTrip([&](OutStream &out) { writeObject(out, text); },
                                [&](InStream &in) { readObject(in, fromText); });
    EXPECT_EQ(text, fromText);
}

TEST(DynamicText, APartCountLargerThanTheDataFailsTheLoad)
{
    DynamicText text;
    // The count 7fffffff claims far more parts than the bytes hold; load must throw
    // std::runtime_error instead of reading on.
    EXPECT_THROW(ValueStreams::read("ffffffff 0007 7fffffff 00c6 01", ValueStreams::CurrentVersion,
                                    [&](InStream &in) { text.load(in); }),
                 std::runtime_error);
}

// ---------------------------------------------------------------------------------------

TEST(TextSlotValues, AnEmptyValueRemovesTheSlot)
{
    TextSlotValues values;
    values.setValue(QStringLiteral("score"), QStringLiteral("3"));
    values.setValue(QStringLiteral("name"), QStringLiteral("Ann"));
    EXPECT_EQ(QStringLiteral("3"), values.getValue(QStringLiteral("score")));
    values.setValue(QStringLiteral("score"), QStringLiteral("4"));
    EXPECT_EQ(QStringLiteral("4"), values.getValue(QStringLiteral("score")));

    // A null value removes the entry, so only "name" is left and getValues has size 1.
    values.setValue(QStringLiteral("score"), QString());
    EXPECT_EQ(QString(), values.getValue(QStringLiteral("score")));
    EXPECT_EQ(1u, values.getValues().size());
    // An unknown name also gives a null QString, so a caller cannot tell a removed slot from one
    // never set.
    EXPECT_EQ(QString(), values.getValue(QStringLiteral("unknown")));
}

TEST(TextSlotValues, StreamsAMapInNameOrder)
{
    TextSlotValues values;
    values.setValue(QStringLiteral("b"), QStringLiteral("2"));
    values.setValue(QStringLiteral("a"), QStringLiteral("1"));
    // "a" is written before "b" although "b" was set first, so the entries stream in name order,
    // each name followed by its value.
    const std::string hex =
        "0008 00000002 " + string("a") + string("1") + string("b") + string("2");
    EXPECT_EQ(
        "", differenceFromHex(hex, ValueStreams::write([&](OutStream &out) { values.save(out); })));

    TextSlotValues loaded;
    // The stale entry must be gone after load for the loaded values to equal the saved ones.
    loaded.setValue(QStringLiteral("stale"), QStringLiteral("x"));
    ValueStreams::read(hex, ValueStreams::CurrentVersion, [&](InStream &in) { loaded.load(in); });
    EXPECT_EQ(values, loaded);

    values.setObjectId(11);
    std::unique_ptr<Archive::ObjectBase> clone(values.clone());
    // The clone does not carry object id 11 and reports 0xFFFFFFFF, yet it compares equal, so
    // equality ignores the object id.
    EXPECT_EQ(0xFFFFFFFFu, clone->getObjectId());
    EXPECT_EQ(values, *dynamic_cast<TextSlotValues *>(clone.get()));
}

// ---------------------------------------------------------------------------------------

TEST(TextProperties, DefaultsAndStreamForm)
{
    TextProperties properties;
    EXPECT_EQ(
        "", differenceFromHex("ffffffff 00 00 00 00 00 00 00000000 00 0004",
                              ValueStreams::write([&](OutStream &out) { properties.save(out); })));

    properties.fontId = 3;
    properties.direction = TextStatic;
    properties.seamless = 1;
    properties.alignment = TextAlignRight;
    properties.orientation = TextVertical;
    properties.flip = 1;
    properties.mirror = 1;
    properties.verticalOffset = -2;
    properties.changeBehaviour = TextChangeOnRelease;
    properties.blendWidth = 7;
    // Fields stream in this order: fontId in 4 bytes; direction, seamless, alignment, orientation,
    // flip and mirror in one byte each; verticalOffset in 4 bytes; changeBehaviour in one byte;
    // blendWidth in 2 bytes. So -2 becomes fffffffe and 7 becomes 0007.
    const std::string hex = "00000003 04 01 02 01 01 01 fffffffe 02 0007";
    EXPECT_EQ("", differenceFromHex(
                      hex, ValueStreams::write([&](OutStream &out) { properties.save(out); })));
    TextProperties loaded;
    ValueStreams::read(hex, 146, [&](InStream &in) { loaded.load(in); });
    EXPECT_EQ(properties, loaded);
}

TEST(TextProperties, MergeMarksEachDifferingFieldAndApplySkipsIt)
{
    TextProperties a;
    TextProperties b;
    b.alignment = TextAlignCentre;
    TextProperties merged = a;
    // Only alignment differs between a and b, so only alignment becomes MixedAlignment and every
    // other field keeps a's value.
    merged.merge(b);
    TextProperties expected = a;
    expected.alignment = TextProperties::MixedAlignment;
    EXPECT_EQ(expected, merged);

    TextProperties element;
    element.alignment = TextAlignRight;
    // The element keeps its own TextAlignRight because apply skips a mixed alignment.
    element.apply(merged);
    EXPECT_EQ(TextAlignRight, element.alignment);

    // Every field differing: each takes its own mixed value, and applying that changes
    // nothing.
    TextProperties c;
    c.fontId = 1;
    c.direction = 1;
    c.seamless = 1;
    c.alignment = 1;
    c.orientation = 1;
    c.flip = 1;
    c.mirror = 1;
    c.verticalOffset = 1;
    c.changeBehaviour = 1;
    c.blendWidth = 1;
    TextProperties allMixed = a;
    allMixed.merge(c);
    // Each field has its own mixed value: fffffff8 for fontId, 02 for the one-byte flags, 7fffffff
    // for verticalOffset and ffff for blendWidth. Direction, alignment and changeBehaviour take
    // the values one past those the earlier test uses.
    EXPECT_EQ("",
              differenceFromHex("fffffff8 05 02 03 02 02 02 7fffffff 03 ffff",
                                ValueStreams::write([&](OutStream &out) { allMixed.save(out); })));
    TextProperties untouched = c;
    untouched.apply(allMixed);
    EXPECT_EQ(c, untouched);

    // An edit of one field reaches every element.
    TextProperties edited = allMixed;
    edited.blendWidth = 9;
    // Only blendWidth is no longer mixed, so apply copies 9 into it while fontId keeps its 1.
    untouched.apply(edited);
    EXPECT_EQ(9, untouched.blendWidth);
    EXPECT_EQ(1u, untouched.fontId);
}

TEST(TextProperties, ChangeBehaviourWords)
{
    EXPECT_EQ(QStringLiteral("Immediately"), textChangeBehaviourName(0));
    EXPECT_EQ(QStringLiteral("On Loop"), textChangeBehaviourName(1));
    EXPECT_EQ(QStringLiteral("On Release"), textChangeBehaviourName(2));
    // Values past 2 give a null QString rather than a word.
    EXPECT_EQ(QString(), textChangeBehaviourName(3));
}

} // namespace
