/*
 * Tests IO modules: a package describing the module, a configuration holding property templates
 * and per-kind lists of trigger, condition and action templates, and lookup tables between type
 * keys and template indexes. setTemplateIndex fills a forward map from a kind and type to an index
 * and a reverse map from a kind and index to a type; getTemplate and the name lookup go through
 * the forward map into the configuration's list for that kind. The tests check the binary and text
 * round trips and the byte layouts. A parameterised suite writes records by hand in the layout of
 * each archive version and checks that loading reads them exactly to the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "frelm_core/stream_containers.h"
#include "model/iomodules/io_module.h"

#include "value_record_support.h"

using namespace ValueRecordTest;

namespace {

// The kinds under which templates are listed; the lookup layout test shows Actions stored as 18.
constexpr std::uint32_t Triggers = IoMTypeKey::TriggerKind;
constexpr std::uint32_t Conditions = IoMTypeKey::ConditionKind;
constexpr std::uint32_t Actions = IoMTypeKey::ActionKind;

// A trigger, condition or action template with the given name and the text "<name> text".
IoMTriggerConditionActionTemplate namedTemplate(const QString &name)
{
    IoMTriggerConditionActionTemplate t;
    t.name = name;
    t.text = name + QStringLiteral(" text");
    return t;
}

// The editor type is set to Spinbox before its spinbox params are fetched and given the default
// value and a unit text.
IoMPropertyTemplate spinboxProperty(const QString &name, int defaultValue)
{
    IoMPropertyTemplate property;
    property.name = name;
    property.editor.setType(IoMPropertyEditorTemplate::Spinbox);
    property.editor.getParams<IoMSpinboxParams>()->defaultValue = defaultValue;
    property.editor.getParams<IoMSpinboxParams>()->text = QStringLiteral("units");
    return property;
}

// Keys compare by kind first and then by type, so (16, 9) sorts before (17, 0); the default key,
// with kind 0xFFFFFFFF, sorts after every real kind.
TEST(IoMTypeKey, OrderedByKindThenType)
{
    const IoMTypeKey none;
    EXPECT_EQ(0xFFFFFFFFu, none.kind);
    EXPECT_EQ(0xFFFF, none.type);
    EXPECT_TRUE(IoMTypeKey(16, 9) < IoMTypeKey(17, 0));
    EXPECT_TRUE(IoMTypeKey(17, 1) < IoMTypeKey(17, 2));
    EXPECT_FALSE(IoMTypeKey(17, 2) < IoMTypeKey(17, 2));
    EXPECT_TRUE(IoMTypeKey(17, 0xFFFF) < IoMTypeKey(0xFFFFFFFFu, 0));
    EXPECT_EQ(IoMTypeKey(18, 5), IoMTypeKey(18, 5));
    EXPECT_NE(IoMTypeKey(18, 5), IoMTypeKey(17, 5));
}

// Missing lookups answer 0xFFFF, while fetching a template or its name throws std::out_of_range.
TEST(IoModule, ANewModuleHasEmptyLookups)
{
    const IoModule module;
    EXPECT_EQ(0xFFFF, module.getTemplateIndex(IoMTypeKey(Actions, 0)));
    EXPECT_EQ(0xFFFF, module.getTriggerConditionActionType(Actions, 0));
    EXPECT_THROW(module.getTemplate(IoMTypeKey(Actions, 0)), std::out_of_range);
    EXPECT_THROW(module.getTriggerConditionActionName(IoMTypeKey(Actions, 0)), std::out_of_range);
}

// One key is mapped to index 2 while only two action templates exist, so the lookup is there
// before the template it points to.
TEST(IoModule, TemplateIndexesAreRecordedBothWays)
{
    IoModule module;
    module.configuration.setTemplates(
        Actions, {namedTemplate(QStringLiteral("A0")), namedTemplate(QStringLiteral("A1"))});
    const IoMTypeKey key(Actions, 5);
    module.setTemplateIndex(key, 2);
    EXPECT_EQ(2, module.getTemplateIndex(key));
    // The reverse map is keyed by kind and index: index 1 and the condition kind have no entry.
    EXPECT_EQ(5, module.getTriggerConditionActionType(Actions, 2));
    EXPECT_EQ(0xFFFF, module.getTriggerConditionActionType(Actions, 1));
    EXPECT_EQ(0xFFFF, module.getTriggerConditionActionType(Conditions, 2));
    // Two action templates: index 2 is past the end.
    EXPECT_THROW(module.getTemplate(key), std::out_of_range);

    // Appending a third action template brings index 2 into range, so the same key now finds "A2".
    module.configuration.getModTemplates(Actions).push_back(namedTemplate(QStringLiteral("A2")));
    EXPECT_EQ(QStringLiteral("A2"), module.getTemplate(key).name);
    EXPECT_EQ(QStringLiteral("A2"), module.getTriggerConditionActionName(key));

    // Setting the key again leaves the old reverse entry.
    module.setTemplateIndex(key, 0);
    EXPECT_EQ(QStringLiteral("A0"), module.getTriggerConditionActionName(key));
    // Index 2 still maps back to type 5 next to the new index 0, so one type now has two reverse
    // entries.
    EXPECT_EQ(5, module.getTriggerConditionActionType(Actions, 2));
    EXPECT_EQ(5, module.getTriggerConditionActionType(Actions, 0));

    // clearLookups empties both maps.
    module.clearLookups();
    EXPECT_EQ(0xFFFF, module.getTemplateIndex(key));
    EXPECT_TRUE(module.getTypesByIndex().empty());
}

TEST(IoMConfiguration, TemplatesOfAnAbsentKind)
{
    IoMConfiguration configuration;
    // Reading the list of an absent kind gives an empty list without adding the kind to the
    // templates map.
    EXPECT_TRUE(configuration.getTemplates(Triggers).empty());
    EXPECT_TRUE(configuration.templates.empty());

    // A change to the list of an absent kind stays in its configuration: every other
    // configuration still sees no templates of that kind.
    configuration.getModTemplates(Triggers).push_back(namedTemplate(QStringLiteral("T")));
    // getModTemplates adds the kind with its own list, which the push_back went into.
    EXPECT_EQ(1u, configuration.getTemplates(Triggers).size());
    const IoMConfiguration other;
    EXPECT_TRUE(other.getTemplates(Triggers).empty());
    EXPECT_TRUE(other.getTemplates(Conditions).empty());

    // Storing a kind's own list into itself changes nothing.
    configuration.setTemplates(Triggers, configuration.getTemplates(Triggers));
    // Passing a reference to a kind's own list into setTemplates keeps its content.
    EXPECT_EQ(QStringLiteral("T"), configuration.getTemplates(Triggers).at(0).name);
}

TEST(IoModule, DefaultPropertyValues)
{
    IoModule module;
    // A module with no property templates gives an empty map of defaults.
    EXPECT_TRUE(getDefaultPropertyValuesForIoModule(module).empty());
    module.configuration.addPropertyTemplate(spinboxProperty(QStringLiteral("port"), 80));
    module.configuration.addPropertyTemplate(spinboxProperty(QStringLiteral("rate"), 5));
    // Defaults are keyed by name, so this second "port" replaces 80 with 8080 and the map ends
    // with three entries.
    module.configuration.addPropertyTemplate(spinboxProperty(QStringLiteral("port"), 8080));
    // A property template without an editor type still gets an entry, but its value is an invalid
    // QVariant.
    IoMPropertyTemplate blockless;
    blockless.name = QStringLiteral("none");
    module.configuration.addPropertyTemplate(blockless);
    const std::map<QString, QVariant> values = getDefaultPropertyValuesForIoModule(module);
    ASSERT_EQ(3u, values.size());
    EXPECT_EQ(QVariant(8080), values.at(QStringLiteral("port")));
    EXPECT_EQ(QVariant(5), values.at(QStringLiteral("rate")));
    EXPECT_FALSE(values.at(QStringLiteral("none")).isValid());
}

// Builds a module with every field set, for the round trips; the caller owns the result.
IoModule *sampleModule()
{
    auto *module = new IoModule;
    module->text = QStringLiteral("kept");
    IoMPackage &package = module->package;
    package.uuid = QUuid(QStringLiteral("{0a1b2c3d-1111-2222-3333-444455556666}"));
    package.firstVersion = {1, 2, 3, 0x80};
    package.secondVersion = {4, 5, 6, 0};
    package.number = 0x1234;
    package.name = QStringLiteral("Module");
    package.secondText = QStringLiteral("second");
    // Every text is set: the text form does not tell a null text from an empty one.
    package.contributor.firstText = QStringLiteral("Ada");
    package.contributor.secondText = QStringLiteral("Lovelace");
    package.contributor.url = QUrl(QStringLiteral("https://example.org/a b?q=ä"));
    // Bob's first text is set, his second is an empty string and his URL is left unset.
    IoMContributor other;
    other.firstText = QStringLiteral("Bob");
    // Bob's first text is set, his second is an empty string and his URL is left unset.
    other.secondText = QString(QStringLiteral(""));
    package.contributors = {other, package.contributor};
    package.thirdText = QStringLiteral("third");
    package.fourthText = QStringLiteral("fourth");
    package.textSet = {QStringLiteral("b"), QStringLiteral("a")};
    IoMConfiguration &configuration = module->configuration;
    configuration.name = QStringLiteral("Config");
    configuration.addPropertyTemplate(spinboxProperty(QStringLiteral("port"), 80));
    IoMTriggerConditionActionTemplate action = namedTemplate(QStringLiteral("Send"));
    action.text = QStringLiteral("send a value");
    action.textList = {QStringLiteral("x")};
    action.propertyTemplates = {spinboxProperty(QStringLiteral("value"), 1)};
    action.propertyTemplates[0].flag = true;
    configuration.setTemplates(Actions, {action});
    configuration.setTemplates(Triggers, {namedTemplate(QStringLiteral("Received"))});
    // Action type 3 is mapped to the only action template, so the loaded module can name it
    // "Send".
    module->setTemplateIndex(IoMTypeKey(Actions, 3), 0);
    module->setTemplateIndex(IoMTypeKey(Triggers, 0), 0);
    return module;
}

// What a module saves comes back the same from the binary and the text form and through a
// clone.
TEST(IoModule, RoundTrips)
{
    // The fourth version component 0x80 has its top bit set, so it survives loading by the rule
    // tested in VersionComponentsOnLoading.
    const std::unique_ptr<IoModule> module(sampleModule());
    ModelTest::expectSameBytesAfterReloading(*module);

    IoModule loaded;
    // The binary form is loaded at the current version, then single fields are checked that the
    // byte check alone would not name.
    ModelTest::loadBytes(loaded, ModelTest::savedBytes(*module), ModelTest::CurrentVersion);
    EXPECT_EQ(module->package.contributor, loaded.package.contributor);
    EXPECT_EQ(module->package.textSet, loaded.package.textSet);
    EXPECT_EQ(module->package.firstVersion, loaded.package.firstVersion);
    EXPECT_EQ(QStringLiteral("Send"), loaded.getTriggerConditionActionName(IoMTypeKey(Actions, 3)));
    EXPECT_TRUE(loaded.configuration.getTemplates(Actions)[0].propertyTemplates[0].flag);
    // Both lookup maps must come back whole, the forward one by key and the reverse one by kind
    // and index.
    EXPECT_EQ(module->getTemplateIndexes(), loaded.getTemplateIndexes());
    EXPECT_EQ(module->getTypesByIndex(), loaded.getTypesByIndex());
}

TEST(IoMContributor, TheUrlIsStoredFullyEncoded)
{
    IoMContributor contributor;
    contributor.url = QUrl(QStringLiteral("http://example.org/a b"));
    // Two null texts are stored as 0xFFFFFFFF lengths, then the URL as its 24 encoded bytes, the
    // blank written as %20.
    EXPECT_TRUE(sameBytes(hexBytes("FFFFFFFF FFFFFFFF"
                                   "00000018") // 24 bytes
                              + QByteArray("http://example.org/a%20b"),
                          valueBytes(contributor)));

    // Loading is tolerant of an unencoded blank.
    IoMContributor loaded;
    // The URL is written here with a raw blank, as the saving code would not write it.
    loadValue(loaded, ModelTest::binaryBytes([](OutStream &out) {
                  out << QString() << QString() << QByteArray("http://example.org/x y");
              }));
    // The loaded URL encodes the blank when it is encoded again.
    EXPECT_EQ(QStringLiteral("http://example.org/x%20y"),
              QString::fromLatin1(loaded.url.toEncoded()));
}

// The layout of a module's look-up tables: a map of keys framed by 331, then per kind a map
// of template index to type number.
TEST(IoModule, LookupTableBytes)
{
    IoModule module;
    module.setTemplateIndex(IoMTypeKey(Actions, 5), 2);
    const QByteArray bytes = ModelTest::savedBytes(module);
    // The bytes must be the tail of the module's saved data: the forward map with its one record
    // of tag 0x14B (331), then the reverse map holding kind 18 and its map of index 2 to type 5.
    const QByteArray tables = hexBytes("0008 00000001"             // templateIndexes
                                       "014B 00000012 0005 0002"   // key (18, 5) -> 2
                                       "0008 00000001 00000012"    // typesByIndex, kind 18
                                       "0008 00000001 0002 0005"); // index 2 -> type 5
    EXPECT_TRUE(bytes.endsWith(tables)) << hexText(bytes);
}

// Writes a package in the layout of the given version: the text set is written only from version
// 130.
void writePackage(OutStream &out, std::uint16_t version, std::uint32_t fourthComponent)
{
    out << QUuid(QStringLiteral("{0a1b2c3d-1111-2222-3333-444455556666}"));
    // The four components of the first version are written as 32-bit words; 0x1FF keeps only its
    // low byte 0xFF.
    out << 0x1FFu << 2u << 3u << fourthComponent;
    out << 4u << 5u << 6u << 0xC7u;
    // The number is written as 16 bits, then the name and the second text.
    out << std::uint16_t(9) << QStringLiteral("Name") << QStringLiteral("second");
    out << IoMContributor() << std::vector<IoMContributor>{IoMContributor()};
    out << QStringLiteral("third") << QStringLiteral("fourth");
    if (version >= 130)
        out << std::set<QString>{QStringLiteral("t")};
}

// The first three components keep their low byte; the fourth keeps it only when its low six
// bits are clear or one of its top two bits is set.
TEST(IoMPackage, VersionComponentsOnLoading)
{
    // Pairs of the written fourth component and the byte expected: 0x45 keeps its low byte because
    // bit 0x40 is set, 0x3F has low bits set and no top bit so it becomes 0, and 0x105 is judged
    // by its low byte 0x05.
    const std::vector<std::pair<std::uint32_t, std::uint8_t>> fourth = {
        {0x00, 0x00}, {0x40, 0x40}, {0x81, 0x81}, {0xC3, 0xC3}, {0x01, 0},
        {0x05, 0},    {0x3F, 0},    {0x45, 0x45}, {0xC0, 0xC0}, {0x105, 0}};
    for (const auto &c : fourth) {
        const IoMPackage package =
            loadWritten<IoMPackage>([&](OutStream &out) { writePackage(out, 146, c.first); }, 146);
        EXPECT_EQ(c.second, package.firstVersion[3]) << c.first;
        // The first component 0x1FF keeps its low byte, while the second version's 0xC7 comes back
        // as written.
        EXPECT_EQ(0xFF, package.firstVersion[0]);
        EXPECT_EQ((IoMPackage::Version{4, 5, 6, 0xC7}), package.secondVersion);
    }
}

// One version case: a name for the test, the archive version to read with, a writer for the bytes
// and a reader that loads and checks them.
struct ModuleVersionCase
{
    const char *name;
    std::uint16_t version;
    std::function<void(OutStream &)> write;
    std::function<void(InStream &)> read;
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const ModuleVersionCase &c, std::ostream *os)
{
    *os << c.name;
}

class IoMRecordVersions : public ::testing::TestWithParam<ModuleVersionCase>
{};

// Bytes left over, or a read past the end, would show that the reader expects a layout other than
// the one written for that version.
TEST_P(IoMRecordVersions, LoadsTheLayoutOfItsVersion)
{
    const ModuleVersionCase &c = GetParam();
    TestSupport::BinaryBytesIn in(ModelTest::binaryBytes(c.write), c.version);
    c.read(in.stream);
    EXPECT_EQ(0, in.stream.bytesLeft());
}

// Writes a configuration of an action and a condition template, each with one property
// template, as data of the version held it.
void writeConfiguration(OutStream &out, std::uint16_t version)
{
    // A property template inside tag 278: name, byte value, editor, text list, and from version
    // 143 a stored flag, written false.
    const auto writeProperty = [&](const IoMPropertyTemplate &p) {
        out.writeStartTag(278, true);
        out << p.name << p.byteValue;
        writeObject(out, p.editor);
        out << p.textList;
        if (version >= 143)
            out << false;
        out.writeEndTag(278);
    };
    // The configuration: its name, a vector of one property template, then a map from kind to its
    // list of templates.
    out << QStringLiteral("Config");
    out.writeStartTag(TAG_vector, true);
    out << 1u;
    writeProperty(spinboxProperty(QStringLiteral("instance"), 0));
    out.writeEndTag(TAG_vector);
    out.writeStartTag(TAG_map, true);
    out << 2u;
    // The condition and action lists each hold one template of tag 279: the name "t", a null text,
    // one property template and an empty text list.
    for (const std::uint32_t kind : {Conditions, Actions}) {
        out << kind;
        out.writeStartTag(TAG_vector, true);
        out << 1u;
        out.writeStartTag(279, true);
        out << QStringLiteral("t") << QString();
        out.writeStartTag(TAG_vector, true);
        out << 1u;
        writeProperty(spinboxProperty(QStringLiteral("p"), 0));
        out.writeEndTag(TAG_vector);
        out << std::list<QString>();
        out.writeEndTag(279);
        out.writeEndTag(TAG_vector);
    }
    out.writeEndTag(TAG_map);
}

// Loads a configuration and checks the flags: only the action template's property flag follows
// actionFlag, the others are false.
void expectActionFlags(InStream &in, bool actionFlag)
{
    IoMConfiguration configuration;
    configuration.load(in);
    EXPECT_EQ(actionFlag, configuration.getTemplates(Actions)[0].propertyTemplates[0].flag);
    EXPECT_FALSE(configuration.getTemplates(Conditions)[0].propertyTemplates[0].flag);
    EXPECT_FALSE(configuration.getPropertyTemplates()[0].flag);
}

// A module record: its text, an empty package and configuration, and the two lookup maps, both
// empty.
void writeModuleText(OutStream &out)
{
    out << QStringLiteral("text");
    writeObject(out, IoMPackage());
    writeObject(out, IoMConfiguration());
    out << std::map<IoMTypeKey, std::uint16_t>()
        << std::map<std::uint32_t, std::map<std::uint16_t, std::uint16_t>>();
}

// A template record: name, text and an empty property list, with a text list of "a" and "b" from
// version 127.
void writeTemplate(OutStream &out, std::uint16_t version)
{
    out << QStringLiteral("name") << QStringLiteral("text") << std::vector<IoMPropertyTemplate>();
    if (version >= 127)
        out << std::list<QString>{QStringLiteral("a"), QStringLiteral("b")};
}

const std::vector<ModuleVersionCase> &moduleVersionCases()
{
    // Cases come in pairs on both sides of a version gate: 138 and 139 for the module text, 129
    // and 130 for the package text set, 142 and 143 for the property flag, 126 and 127 for the
    // template text list.
    static const std::vector<ModuleVersionCase> cases = {
        {"Module_v138_text_dropped", 138, writeModuleText,
         [](InStream &in) {
             IoModule m;
             m.load(in);
             EXPECT_TRUE(m.text.isEmpty());
         }},
        {"Module_v139_text_kept", 139, writeModuleText,
         [](InStream &in) {
             IoModule m;
             m.load(in);
             EXPECT_EQ(QStringLiteral("text"), m.text);
         }},
        {"Package_v129_no_text_set", 129, [](OutStream &out) { writePackage(out, 129, 0); },
         [](InStream &in) {
             IoMPackage p;
             p.load(in);
             EXPECT_TRUE(p.textSet.empty());
             EXPECT_EQ(QStringLiteral("fourth"), p.fourthText);
             EXPECT_EQ(9, p.number);
             EXPECT_EQ(1u, p.contributors.size());
         }},
        {"Package_v130_text_set", 130, [](OutStream &out) { writePackage(out, 130, 0); },
         [](InStream &in) {
             IoMPackage p;
             p.textSet = {QStringLiteral("held")};
             p.load(in);
             // Loading adds the stored set to the set already held, so "held" is kept beside "t".
             EXPECT_EQ((std::set<QString>{QStringLiteral("held"), QStringLiteral("t")}), p.textSet);
         }},
        {"Configuration_v142_action_flags_set", 142,
         [](OutStream &out) { writeConfiguration(out, 142); },
         [](InStream &in) { expectActionFlags(in, true); }},
        {"Configuration_v143_flags_as_stored", 143,
         [](OutStream &out) { writeConfiguration(out, 143); },
         [](InStream &in) { expectActionFlags(in, false); }},
        {"Template_v126_no_text_list", 126, [](OutStream &out) { writeTemplate(out, 126); },
         [](InStream &in) {
             IoMTriggerConditionActionTemplate t;
             t.load(in);
             EXPECT_TRUE(t.textList.empty());
             EXPECT_EQ(QStringLiteral("text"), t.text);
         }},
        {"Template_v127_text_list_appended", 127, [](OutStream &out) { writeTemplate(out, 127); },
         [](InStream &in) {
             IoMTriggerConditionActionTemplate t;
             t.textList = {QStringLiteral("held")};
             t.load(in);
             // The loaded list is appended to the list already held, so "held" stays first.
             EXPECT_EQ((std::list<QString>{QStringLiteral("held"), QStringLiteral("a"),
                                           QStringLiteral("b")}),
                       t.textList);
         }},
    };
    return cases;
}

// Each test is named after its case, as with Module_v138_text_dropped.
INSTANTIATE_TEST_SUITE_P(Gates, IoMRecordVersions, ::testing::ValuesIn(moduleVersionCases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
