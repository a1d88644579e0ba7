/*
 * Checks the property templates of I/O modules: a name, a byte value, a flag, a text list and an
 * editor whose type selects an owned block of editor parameters. Tests build templates through
 * withType, then read the default value, compare templates, copy editors and stream them to bytes
 * and back. getDefault reads the block that setType created, so the block's contents decide the
 * default. Loading goes through loadValue or loadWritten with a format version, and that version
 * decides which fields are read and how dropdown options are laid out.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "frelm_core/stream_containers.h"
#include "model/iomodules/iom_property_template.h"

#include "value_record_support.h"

using namespace ValueRecordTest;
using Editor = IoMPropertyEditorTemplate;

namespace {

// Builds a template whose editor already has the given type, so setType has created whatever block
// that type carries before any test step edits it.
IoMPropertyTemplate withType(Editor::Type type)
{
    IoMPropertyTemplate property;
    property.editor.setType(type);
    return property;
}

// Dereferences the block without a check, so the template must already have the Dropdown type; for
// any other type getParams gives null.
IoMDropdownParams &dropdownOf(IoMPropertyTemplate &property)
{
    return *property.editor.getParams<IoMDropdownParams>();
}

TEST(IoMPropertyTemplate, ANewTemplateHasNoEditorBlockAndNoDefault)
{
    const IoMPropertyTemplate property;
    // The byte value starts at 5, not 0; the stream test below writes it as the single byte after
    // the name.
    EXPECT_EQ(5, property.byteValue);
    EXPECT_FALSE(property.flag);
    EXPECT_EQ(Editor::None, property.editor.getType());
    EXPECT_EQ(nullptr, property.editor.getParams<IoMSpinboxParams>());
    EXPECT_FALSE(property.getDefault().isValid());
}

// setType resets the block whenever the type changes and keeps it otherwise.
TEST(IoMPropertyEditorTemplate, SetTypeKeepsTheBlockOfTheSameTypeAndResetsOnAChange)
{
    Editor editor;
    editor.setType(Editor::Spinbox);
    IoMSpinboxParams *params = editor.getParams<IoMSpinboxParams>();
    ASSERT_NE(nullptr, params);
    // On a fresh editor setType creates a block equal to a default-constructed one, whose fields
    // the next checks spell out.
    EXPECT_EQ(IoMSpinboxParams(), *params);
    EXPECT_EQ(0, params->minimum);
    EXPECT_EQ(255, params->maximum);
    EXPECT_EQ(1, params->step);
    EXPECT_TRUE(params->text.isEmpty());
    EXPECT_EQ(0, params->defaultValue);

    // Editing a field and then setting the same type again must keep the edit, so setType leaves
    // the block alone when the type does not change.
    params->maximum = 99;
    editor.setType(Editor::Spinbox);
    EXPECT_EQ(99, editor.getParams<IoMSpinboxParams>()->maximum);

    // Switching to another type and back discards the edited block, so the maximum is back at its
    // default of 255.
    editor.setType(Editor::DoubleSpinbox);
    EXPECT_EQ(nullptr, editor.getParams<IoMSpinboxParams>());
    editor.setType(Editor::Spinbox);
    EXPECT_EQ(255, editor.getParams<IoMSpinboxParams>()->maximum);

    // Any type above 5 has no block.
    editor.setType(static_cast<Editor::Type>(9));
    // The type is kept as given even though no block goes with it.
    EXPECT_EQ(9, editor.getType());
    EXPECT_EQ(nullptr, editor.getParams<IoMSpinboxParams>());
}

// One row of the getDefault table: the type to give the editor, an optional step that edits the
// new block, and the QVariant expected back.
struct DefaultCase
{
    const char *name;
    Editor::Type type;
    std::function<void(IoMPropertyTemplate &)> set;
    QVariant expected;
};

// The default value by editor type, with the block's defaults and with a value set.
TEST(IoMPropertyTemplate, GetDefaultByEditorType)
{
    // Rows without a set step check the block's own defaults; a dropdown with no options, no
    // editor and type 6 all give an invalid QVariant.
    const std::vector<DefaultCase> cases = {
        {"spin box", Editor::Spinbox, nullptr, QVariant(0)},
        {"spin box set", Editor::Spinbox,
         [](IoMPropertyTemplate &p) { p.editor.getParams<IoMSpinboxParams>()->defaultValue = 7; },
         QVariant(7)},
        {"double spin box", Editor::DoubleSpinbox,
         [](IoMPropertyTemplate &p) {
             p.editor.getParams<IoMDoubleSpinboxParams>()->defaultValue = 0.25;
         },
         QVariant(0.25)},
        {"IP address", Editor::IpAddress,
         [](IoMPropertyTemplate &p) {
             p.editor.getParams<IoMIpAddressParams>()->defaultAddress = QStringLiteral("10.0.0.1");
         },
         QVariant(QStringLiteral("10.0.0.1"))},
        {"toggle", Editor::Toggle,
         [](IoMPropertyTemplate &p) { p.editor.getParams<IoMToggleParams>()->defaultValue = true; },
         QVariant(true)},
        {"line edit", Editor::LineEdit,
         [](IoMPropertyTemplate &p) {
             // The line-edit default comes from defaultText, not firstText; setting both shows
             // that the two are kept apart.
             auto *params = p.editor.getParams<IoMLineEditParams>();
             params->firstText = QStringLiteral("first");
             params->defaultText = QStringLiteral("text");
         },
         QVariant(QStringLiteral("text"))},
        {"dropdown without default", Editor::Dropdown, nullptr, QVariant()},
        {"no editor", Editor::None, nullptr, QVariant()},
        {"unknown editor", static_cast<Editor::Type>(6), nullptr, QVariant()},
    };
    for (const DefaultCase &c : cases) {
        // Each row starts from a fresh template, so one row's edit cannot leak into the next.
        IoMPropertyTemplate property = withType(c.type);
        if (c.set)
            c.set(property);
        const QVariant value = property.getDefault();
        // Validity and type are checked apart from equality, so a value of another type that
        // QVariant would convert and call equal still fails the row.
        EXPECT_EQ(c.expected.isValid(), value.isValid()) << c.name;
        EXPECT_EQ(c.expected.type(), value.type()) << c.name;
        EXPECT_EQ(c.expected, value) << c.name;
    }
}

TEST(IoMPropertyTemplate, DropdownDefaultIsTheOptionAtTheDefaultIndex)
{
    // getDefault returns the value of the option at defaultIndex; with two options, index 1 gives
    // 2 and index 0 gives 1, while -1, 2 and 99 fall outside the list and give an invalid
    // QVariant.
    IoMPropertyTemplate property = withType(Editor::Dropdown);
    dropdownOf(property).options = {{QStringLiteral("one"), 1}, {QStringLiteral("two"), 2}};
    const std::vector<std::pair<int, QVariant>> cases = {
        {1, QVariant(2)}, {0, QVariant(1)}, {-1, QVariant()}, {2, QVariant()}, {99, QVariant()}};
    for (const auto &c : cases) {
        // The same template is reused across rows because only the index changes.
        dropdownOf(property).defaultIndex = c.first;
        EXPECT_EQ(c.second, property.getDefault()) << c.first;
        EXPECT_EQ(c.second.isValid(), property.getDefault().isValid()) << c.first;
    }
}

// Dropdown options were a map by text up to version 132 and keep their order from 133 on;
// options read are added after those the block holds.
TEST(IoMDropdownParams, OptionOrderDependsOnTheVersion)
{
    // Writes the older form by hand: a map tag, a count of 3, then text and value pairs with "b"
    // twice, then the default index.
    const QByteArray asMap = ModelTest::binaryBytes([](OutStream &out) {
        out.writeStartTag(TAG_map, true);
        out << 3u << QStringLiteral("b") << QVariant(1) << QStringLiteral("a") << QVariant(2)
            << QStringLiteral("b") << QVariant(3);
        out.writeEndTag(TAG_map);
        out << std::int32_t(1);
    });
    IoMDropdownParams old;
    // Read at version 132, the pairs pass through a map keyed by text, so they come out sorted and
    // the later "b" (3) replaces the earlier one (1).
    loadValue(old, asMap, 132);
    const std::list<IoMDropdownParams::Option> sorted = {{QStringLiteral("a"), 2},
                                                         {QStringLiteral("b"), 3}};
    EXPECT_EQ(sorted, old.options);
    EXPECT_EQ(1, old.defaultIndex);

    // From version 133 the list order is kept, so "z" before "b" survives the round trip.
    IoMDropdownParams inOrder;
    inOrder.options = {{QStringLiteral("z"), 26}, {QStringLiteral("b"), 1}};
    const QByteArray asList = valueBytes(inOrder);
    IoMDropdownParams loaded;
    loadValue(loaded, asList, 133);
    EXPECT_EQ(inOrder, loaded);

    // Loading into a block that already holds two options appends the two read ones instead of
    // replacing them, giving four with "b" last.
    loadValue(loaded, asList, 133);
    EXPECT_EQ(4u, loaded.options.size());
    EXPECT_EQ(QStringLiteral("b"), loaded.options.back().first);
}

TEST(IoMDoubleSpinboxParams, TheDefaultIsNeitherStoredNorCompared)
{
    // The double spin box default is not streamed, so after a round trip it reads 0.0; the
    // templates still compare equal because equality skips it, while decimals is both streamed and
    // compared.
    IoMPropertyTemplate property = withType(Editor::DoubleSpinbox);
    auto &params = *property.editor.getParams<IoMDoubleSpinboxParams>();
    params.defaultValue = 0.5;
    params.decimals = 3;
    IoMPropertyTemplate loaded;
    loadValue(loaded, valueBytes(property));
    EXPECT_EQ(QVariant(0.0), loaded.getDefault());
    EXPECT_EQ(3, loaded.editor.getParams<IoMDoubleSpinboxParams>()->decimals);
    EXPECT_EQ(property, loaded);

    // Limits compare as doubles: a NaN limit never equals.
    params.minimum = std::numeric_limits<double>::quiet_NaN();
    // Once minimum is NaN, the template no longer equals itself, since NaN compares unequal under
    // double comparison.
    EXPECT_NE(property, property);
}

TEST(IoMPropertyTemplate, EqualityIgnoresTheFlagAndNeedsAnEditorBlock)
{
    // Equality skips the flag but compares the byte value, the text list and the block's default,
    // as the next three changes show.
    IoMPropertyTemplate a = withType(Editor::Toggle);
    a.name = QStringLiteral("On");
    IoMPropertyTemplate b = a;
    b.flag = true;
    EXPECT_EQ(a, b);
    b.byteValue = 6;
    EXPECT_NE(a, b);
    b = a;
    b.textList.push_back(QStringLiteral("x"));
    EXPECT_NE(a, b);
    b = a;
    b.editor.getParams<IoMToggleParams>()->defaultValue = true;
    EXPECT_NE(a, b);

    // A template whose type has no block never equals even its own copy, so equality needs a block
    // on both sides.
    for (const int type : {255, 6, 200}) {
        const IoMPropertyTemplate blockless = withType(static_cast<Editor::Type>(type));
        const IoMPropertyTemplate copy = blockless;
        EXPECT_NE(blockless, copy) << type;
    }
}

TEST(IoMPropertyEditorTemplate, ACopyOwnsItsBlock)
{
    Editor editor;
    editor.setType(Editor::LineEdit);
    editor.getParams<IoMLineEditParams>()->defaultText = QStringLiteral("original");
    // Copy construction gives the copy its own block: changing the copy's text leaves the source
    // at "original".
    Editor copy(editor);
    copy.getParams<IoMLineEditParams>()->defaultText = QStringLiteral("changed");
    EXPECT_EQ(QStringLiteral("original"), editor.getParams<IoMLineEditParams>()->defaultText);

    Editor assigned;
    assigned = editor;
    EXPECT_EQ(editor, assigned);
    // Self-assignment must keep the block; an assignment that released its block before copying
    // from itself would lose the contents.
    assigned = assigned;
    EXPECT_EQ(editor, assigned);
}

// The layout, byte by byte: name, byte value, the editor framed by 277, the text list and
// the flag.
TEST(IoMPropertyTemplate, StreamBytes)
{
    IoMPropertyTemplate property = withType(Editor::Spinbox);
    property.name = QStringLiteral("ab");
    property.textList = {QStringLiteral("c")};
    property.flag = true;
    // Only the name, text list and flag are set, so every spin box field in the expected bytes is
    // that block's default.
    EXPECT_TRUE(sameBytes(hexBytes("00000004 00610062" // name
                                   "05"                // byte value
                                   "0115 01"           // editor tag 277, type 1
                                   "00000000 000000FF" // minimum, maximum
                                   "00000001 FFFFFFFF" // step, null text
                                   "00000000"          // default
                                   "0007 00000001"     // text list, one text
                                   "00000002 0063"     // "c"
                                   "01"),              // flag
                          valueBytes(property)));

    IoMPropertyTemplate none;
    // A fresh template has a null name and no block, so the editor frame holds only the type byte
    // and the text list is empty.
    EXPECT_TRUE(sameBytes(hexBytes("FFFFFFFF 05 0115 FF 0007 00000000 00"), valueBytes(none)));
}

// Every editor type goes through its stream form and back.
TEST(IoMPropertyTemplate, EveryEditorTypeRoundTrips)
{
    // Types 0 to 5 carry blocks; each template is written, read back, compared and written again,
    // so a field missed by the writer or the reader shows up as a difference in values or in
    // bytes.
    for (const int type : {0, 1, 2, 3, 4, 5}) {
        IoMPropertyTemplate property = withType(static_cast<Editor::Type>(type));
        property.name = QStringLiteral("p%1").arg(type);
        property.textList = {QStringLiteral("x"), QStringLiteral("y")};
        property.byteValue = 9;
        // Type 0 is used as the dropdown here and gets one option with a text value, so the
        // options list is not empty in the stream.
        if (type == 0)
            dropdownOf(property).options = {{QStringLiteral("a"), QStringLiteral("v")}};
        IoMPropertyTemplate loaded;
        loadValue(loaded, valueBytes(property));
        EXPECT_EQ(property, loaded) << type;
        EXPECT_TRUE(sameBytes(valueBytes(property), valueBytes(loaded))) << type;
    }
}

// One row of the version test: the format version to read with, and whether the hand-written
// stream includes the text list and the flag.
struct VersionGate
{
    std::uint16_t version;
    bool textListRead;
    bool flagRead;
};

// textList from version 127, flag from 143.
TEST(IoMPropertyTemplate, VersionGates)
{
    const std::vector<VersionGate> gates = {
        {126, false, false}, {127, true, false}, {142, true, false}, {143, true, true}};
    for (const VersionGate &gate : gates) {
        // Writes the name, the byte value and a tagged editor of type 4 holding true, then only
        // the fields the row says the version reads.
        const IoMPropertyTemplate loaded = loadWritten<IoMPropertyTemplate>(
            [&](OutStream &out) {
                out << QStringLiteral("n") << std::uint8_t(4);
                out.writeStartTag(277, true);
                out << std::uint8_t(4) << true;
                out.writeEndTag(277);
                if (gate.textListRead)
                    out << std::list<QString>{QStringLiteral("t")};
                if (gate.flagRead)
                    out << true;
            },
            gate.version);
        EXPECT_EQ(QStringLiteral("n"), loaded.name) << gate.version;
        EXPECT_EQ(4, loaded.byteValue) << gate.version;
        // The type 4 block holds a single bool that becomes the default, so true here shows the
        // editor frame was read whole at every version.
        EXPECT_EQ(QVariant(true), loaded.getDefault()) << gate.version;
        EXPECT_EQ(gate.textListRead ? 1u : 0u, loaded.textList.size()) << gate.version;
        EXPECT_EQ(gate.flagRead, loaded.flag) << gate.version;
    }
}

TEST(IoMPropertyEditorTemplate, ABadTagFailsTheLoad)
{
    const QByteArray bytes = ModelTest::binaryBytes([](OutStream &out) {
        out << QStringLiteral("n") << std::uint8_t(4);
        // The editor frame must open with tag 277; a stream that opens it with 278 after the name
        // and byte value makes load throw std::runtime_error.
        out.writeStartTag(278, true);
    });
    IoMPropertyTemplate property;
    TestSupport::BinaryBytesIn in(bytes);
    EXPECT_THROW(property.load(in.stream), std::runtime_error);
}

} // namespace
