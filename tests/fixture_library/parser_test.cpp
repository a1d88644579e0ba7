/*
 * Tests FixtureLibraryParser through LibTest::parse, which parses one definition text with the
 * shipped manufacturers and functions. parse returns the error text, empty on success, together
 * with the built FixtureModel. The cases cover builds from inline texts and from the shipped
 * definition files, and the exact text and physical line number of each error. They also cover
 * bounds on sizes, the range syntax of paramRangeFromString, the readers of the manufacturers and
 * functions lists, and the name lookups of FixtureLibraryUtils. Patch runs are compared as whole
 * vectors made by runs and run.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>

#include "fixture_library/fixture_library_parser.h"
#include "library_test_support.h"
#include "support/file_bytes.h"
#include "support/qt_print.h"

using LibTest::functionIndex;
using LibTest::parse;

namespace {

// The fixture-wide lines most cases start from: five lines, so a case's own lines begin at 6.
const QString kHead = QStringLiteral("fixture = A\n"
                                     "manuid = 57\n"
                                     "modelid = 1\n"
                                     "class = led\n"
                                     "patchgroup = intensity\n");

// Copies the element's patch runs into a vector, so a whole sequence can be compared with one ==.
std::vector<PatchPointData> runs(const FixtureModelElement &element)
{
    return {element.patchPoints.begin(), element.patchPoints.end()};
}

// The four-iterator std::equal also compares lengths, so a shorter or longer sequence is unequal.
bool operator==(const std::vector<PatchPointData> &a, const std::vector<PatchPointData> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// One patch run: its patch point type and its channel count.
PatchPointData run(PatchPointType type, std::uint16_t count)
{
    return PatchPointData{type, count};
}

TEST(FixtureLibraryParser, AnElementCountMakesNumberedCellsInARow)
{
    // elementcount after the element's lines turns Cell into two numbered copies.
    const auto parsed = parse(QStringLiteral("fixture = Bar 2\n"
                                             "manuid = 57\n"
                                             "modelid = 3\n"
                                             "modeid = 1\n"
                                             "class = led\n"
                                             "patchgroup = intensity\n"
                                             "element = Cell\n"
                                             "parameter = Red\n"
                                             "type = ltp8bit\n"
                                             "range = 0, 255, Red, %\n"
                                             "parameter = Green\n"
                                             "type = ltp8bit\n"
                                             "range = 0, 255\n"
                                             "elementcount = 2\n"));
    // An empty error text means the parse succeeded.
    ASSERT_EQ(QString(), parsed.first);
    const FixtureModel &model = parsed.second;
    EXPECT_EQ(QStringLiteral("Bar 2"), model.spec.name);
    EXPECT_EQ(57, model.spec.key.manufacturerId);
    // Model and mode share one key: 3 * 64 + 1 = 193 for model 3, mode 1.
    EXPECT_EQ(3 * 64 + 1, model.spec.key.modelModeId);
    EXPECT_EQ(FixModelClassLed, model.spec.modelClass);
    // An LED fixture without a dimensions line gets 1024 by 1024.
    EXPECT_EQ(1024, model.spec.elementDimensionX);
    EXPECT_EQ(1024, model.spec.elementDimensionY);
    // Copies of an element lie in a row, 65536 apart on x.
    const std::vector<FixtureModelSpec::GeometryPoint> row{{0, 0}, {65536, 0}};
    EXPECT_EQ(row, model.spec.geometry);
    EXPECT_EQ(QStringLiteral("Intensity"), model.getPatchPointName(PatchPoint::Intensity));

    ASSERT_EQ(2u, model.elements.size());
    for (std::size_t i = 0; i < 2; ++i) {
        const FixtureModelElement &cell = model.elements[i];
        // Each copy is named after the element, numbered from 1.
        EXPECT_EQ(QStringLiteral("Cell %1").arg(i + 1), cell.name);
        EXPECT_EQ(i, cell.index);
        // Red and Green are two one-byte channels in the intensity group, so they form one run of
        // 2.
        EXPECT_TRUE(runs(cell) == std::vector<PatchPointData>{run(PatchPoint::Intensity, 2)});
        // Red and Green are neither intensity nor CMY: no virtual parameters are added.
        EXPECT_EQ(FixtureModelElement::HasNonIcmyFuncs, cell.flags);
        ASSERT_EQ(2u, cell.parameters.size());
        const Parameter &red = cell.parameters.at(functionIndex(QStringLiteral("Red")));
        // Offsets count channels within the element: Red is 0 and Green is 1.
        EXPECT_EQ(0, red.patchOffset);
        EXPECT_EQ(ParamTypeLtp8Bit, red.type);
        ASSERT_EQ(1u, red.ranges.size());
        // The "%" field marks the range proportional and leaves "Red" as its label.
        EXPECT_EQ(ParamRange(0, 255, QStringLiteral("Red"), ParamRange::Proportional),
                  red.ranges[0]);
        const Parameter &green = cell.parameters.at(functionIndex(QStringLiteral("Green")));
        EXPECT_EQ(1, green.patchOffset);
        ASSERT_EQ(1u, green.ranges.size());
        // A range of two numbers has no label and no flags.
        EXPECT_EQ(ParamRange(0, 255), green.ranges[0]);
    }
}

// The shipped definitions: what each one builds.
TEST(FixtureLibraryParser, ShippedDefinitions)
{
    struct Expected
    {
        const char *file;
        const char *name;
        std::uint16_t manufacturer;
        std::uint16_t modelKey;
        FixModelClass modelClass;
        std::vector<QString> elementNames;
        std::vector<PatchPointData> firstElementRuns;
        std::uint16_t firstElementFlags;
        std::size_t firstElementParameters; // virtual ones included
        std::vector<FixtureModelSpec::GeometryPoint> geometry;
        std::uint16_t dimensionX;
    };
    // modelKey is model * 64 + mode: 64 is model 1 mode 0, 192 is model 3 mode 0, and 12 * 64 + 1
    // is model 12 mode 1.
    const std::vector<Expected> cases = {
        {"generic/dimmer.txt",
         "Dimmer",
         0,
         64,
         FixModelClassConventional,
         {"default element"},
         {run(PatchPoint::Intensity, 1)},
         FixtureModelElement::HasVirtualNonIntensityParam,
         4,
         {{0, 0}},
         1024},
        {"generic/rgb_8bit.txt",
         "RGB 8 bit",
         0,
         128,
         FixModelClassLed,
         {"default element"},
         {run(PatchPoint::Intensity, 3)},
         FixtureModelElement::HasCmyFuncs,
         4,
         {{0, 0}},
         1024},
        {"generic/dali_lamp.txt",
         "DALI Lamp",
         0,
         192,
         FixModelClassDali,
         {"default element"},
         {run(PatchPoint::Intensity, 1)},
         FixtureModelElement::HasVirtualNonIntensityParam,
         4,
         {{0, 0}},
         1024},
        {"brightmoor/pixel_bar_8.txt",
         "Pixel Bar 8",
         57,
         12 * 64 + 1,
         FixModelClassLed,
         {"Cell 1", "Cell 2", "Cell 3", "Cell 4", "Cell 5", "Cell 6", "Cell 7", "Cell 8"},
         {run(PatchPoint::Intensity, 4)},
         FixtureModelElement::HasCmyFuncs | FixtureModelElement::HasNonIcmyFuncs
             | FixtureModelElement::LibraryWhiteDerivation1,
         5,
         {{0, 0},
          {65536, 0},
          {131072, 0},
          {196608, 0},
          {262144, 0},
          {327680, 0},
          {393216, 0},
          {458752, 0}},
         8},
        {"brightmoor/tunable_downlight.txt",
         "Tunable Downlight",
         57,
         20 * 64,
         FixModelClassLed,
         {"default element"},
         {run(PatchPoint::Intensity, 4)},
         FixtureModelElement::HasNonIcmyFuncs | FixtureModelElement::HasVirtualNonIntensityParam
             | FixtureModelElement::WarmCoolWhite,
         7,
         {{0, 0}},
         1024},
        {"larkspur/profile_spot.txt",
         "Profile Spot 12ch",
         58,
         5 * 64 + 2,
         FixModelClassSpot,
         {"default element"},
         {run(PatchPoint::Fixture, 10), run(PatchPoint::Intensity, 2)},
         FixtureModelElement::HasNonIcmyFuncs | FixtureModelElement::HasVirtualNonIntensityParam,
         11,
         {{0, 0}},
         60},
        {"larkspur/hue_wash.txt",
         "Hue Wash",
         58,
         9 * 64,
         FixModelClassWash,
         {"default element"},
         {run(PatchPoint::Intensity, 5)},
         FixtureModelElement::HasCmyFuncs | FixtureModelElement::HasVirtualHsb,
         7,
         {{0, 0}},
         60},
    };
    // SCOPED_TRACE names the file in any failure of this pass.
    for (const Expected &c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray text =
            TestFiles::readFile(LibTest::systemLibraryFolder() + QStringLiteral("/fixtures/")
                                + QString::fromLatin1(c.file));
        // A missing or unreadable file gives empty bytes; this stops the pass before they are
        // parsed.
        ASSERT_FALSE(text.isEmpty());
        const auto parsed = parse(QString::fromUtf8(text));
        ASSERT_EQ(QString(), parsed.first);
        const FixtureModel &model = parsed.second;
        EXPECT_EQ(QString::fromLatin1(c.name), model.spec.name);
        EXPECT_EQ(c.manufacturer, model.spec.key.manufacturerId);
        EXPECT_EQ(c.modelKey, model.spec.key.modelModeId);
        EXPECT_EQ(c.modelClass, model.spec.modelClass);
        std::vector<QString> names;
        for (const FixtureModelElement &element : model.elements)
            names.push_back(element.name);
        EXPECT_EQ(c.elementNames, names);
        ASSERT_FALSE(model.elements.empty());
        // Only the first element's runs, flags and parameter count are checked. The element names
        // cover the copies.
        EXPECT_TRUE(runs(model.elements[0]) == c.firstElementRuns);
        EXPECT_EQ(c.firstElementFlags, model.elements[0].flags);
        EXPECT_EQ(c.firstElementParameters, model.elements[0].parameters.size());
        EXPECT_EQ(c.geometry, model.spec.geometry);
        EXPECT_EQ(c.dimensionX, model.spec.elementDimensionX);
    }
}

TEST(FixtureLibraryParser, ProfileSpotDetails)
{
    // Parses the shipped profile spot file to check values the table above does not hold.
    const auto parsed = parse(QString::fromUtf8(TestFiles::readFile(
        LibTest::systemLibraryFolder() + QStringLiteral("/fixtures/larkspur/profile_spot.txt"))));
    ASSERT_EQ(QString(), parsed.first);
    const FixtureModel &model = parsed.second;
    EXPECT_EQ(0x0104, model.spec.generatorVersion);
    EXPECT_EQ(7, model.spec.dimmerCurve);
    EXPECT_EQ(std::set<RDMKey>{RDMKey(0x7FF1, 0x0105, 2)}, model.spec.rdmKeys);
    const FixtureModelElement &element = model.elements.at(0);
    EXPECT_EQ(540, element.panDeflection);
    EXPECT_EQ(270, element.tiltDeflection);
    ASSERT_EQ(1u, element.constantChannels.size());
    // The constant sits at channel 9, inside the ten fixture-group channels that come before
    // intensity.
    EXPECT_EQ(9, element.constantChannels[0].channel);

    const Parameter &intensity = element.parameters.at(functionIndex(QStringLiteral("Intensity")));
    // Intensity follows the ten fixture-group channels of the first run, so its offset is 10.
    EXPECT_EQ(10, intensity.patchOffset);
    EXPECT_EQ(7, intensity.dimmerCurve);
    EXPECT_EQ(65535, intensity.highlightValue);
    EXPECT_FALSE(intensity.isVirtual);

    const Parameter &colour = element.parameters.at(functionIndex(QStringLiteral("Colour")));
    EXPECT_EQ(Parameter::CrossfadeSnap, colour.crossfade);
    ASSERT_EQ(6u, colour.ranges.size());
    EXPECT_EQ(ParamRange(10, 10, QStringLiteral("Red"), ParamRange::SingleValue), colour.ranges[1]);
    // The label "spin> +" sets both the SpinForward mode and the PlusLabel flag.
    EXPECT_EQ(ParamRange(128, 189, QStringLiteral("Colour wheel spin> +"), ParamRange::PlusLabel,
                         RangeMode(1u << RangeMode::SpinForward)),
              colour.ranges[4]);

    const Parameter &gobo = element.parameters.at(functionIndex(QStringLiteral("Gobo")));
    // The fourth gobo range is labelled so that it gets the Shake mode.
    EXPECT_EQ(RangeMode(1u << RangeMode::Shake), gobo.ranges.at(3).mode);

    // Intensity is real, so the virtual colour mix of a 16-bit intensity is 16-bit.
    const Parameter &cyan = element.parameters.at(functionIndex(QStringLiteral("Cyan")));
    EXPECT_TRUE(cyan.isVirtual);
    EXPECT_EQ(ParamTypeLtp16Bit, cyan.type);
}

// Every failure stops the file with one text, numbered by its physical line.
TEST(FixtureLibraryParser, MalformedInputs)
{
    const struct
    {
        QString text;
        const char *error;
    } cases[] = {
        {kHead + "// comment\n\nVersion = 2\n", "Unrecognised keyword at line 8"},
        {"fixture = A\nstandard = 1\n", "Unrecognised keyword at line 2"},
        {"fixture = A\npatchdirection = 1\n", "Unrecognised keyword at line 2"},
        {"fixture = A\njust words\n", "Unrecognised keyword at line 2"},
        {"// head\nmanuid = 1\nfixture = A\n",
         "Line 2: manuid keyword found before fixture keyword"},
        {"fixture = A\nhidden = 1\n", "Line 2: hidden keyword found before element keyword"},
        {"fixture = A\nelementcount = 2\n",
         "Line 2: elementcount keyword found before element keyword"},
        {"fixture = A\nparameter = Intensity\n",
         "Line 2: parameter keyword found before patchgroup keyword"},
        {"fixture = A\nconstant = 3\n", "Line 2: constant keyword found before patchgroup keyword"},
        {"fixture = A\npatchmap = 1,2\n",
         "Line 2: patchmap keyword found before patchgroup keyword"},
        {"fixture = A\nfixture = B\n", "Line 2: Duplicate fixture keyword found"},
        {"fixture = A\nmodelid = 2000\n",
         "Line 2: Model id is greater than allowed maximum (1023)"},
        {"fixture = A\nmodelid = 99999999999\n",
         "Line 2: Model id is greater than allowed maximum (1023)"},
        {"fixture = A\nmanuid = 1\nrdmmodelid = 5\n", "Line 3: Unexpected rdmmodelid"},
        {"fixture = A\nestaid = 1A\nrdmmodeid = 5\n", "Line 3: Unexpected rdmmodeid"},
        {"fixture = A\nrdmkey = 1A2B, 0010, 0001\n", "Line 2: Badly formed rdmkey"},
        {"fixture = A\naliasid = 57-1\n", "Line 2: Invalid Alias ID"},
        {"fixture = A\naliasid = 57/64\n",
         "Line 2: Alias is based on a fixture that is not present"},
        {"fixture = A\nclass = LED\n", "Line 2: Invalid model class"},
        {"fixture = A\ndimensions = 2x8\n", "Line 2: X dimension should be between 4 and 1024"},
        {"fixture = A\ndimensions = 8x2000\n", "Line 2: Y dimension should be between 4 and 1024"},
        {"fixture = A\ndimmercurve = cubic\n", "Line 2: Invalid dimmer curve"},
        {kHead + "patchgroup = intensity\n", "Line 6: Invalid patch group"},
        {kHead
             + "patchgroup = fixture\nparameter = Pan\ntype = ltp8bit\nrange = 0, 255\n"
               "patchgroup = fixture\n",
         "Line 10: Invalid patch group"},
        {kHead
             + "patchgroup = head\nconstant = 1\npatchgroup = tail\nconstant = 1\n"
               "patchgroup = head\n",
         "Line 10: Non-adjacent multiple patchgroups of the same name are not allowed"},
        {kHead + "parameter = Frobnicate\n",
         "Line 6: Frobnicate is not a recognised function name"},
        {kHead + "parameter = Intensity\ntype = htp8bit\ndeflection = 90\n",
         "Line 8: deflection keyword is not allowed in function Intensity"},
        {kHead + "offset = 5\n", "Line 6: offset keyword is not allowed in function "},
        {kHead + "parameter = Intensity\ncrossfade = fade\n", "Line 7: Invalid crossfade type"},
        {kHead + "parameter = Intensity\ntype = htp32bit\n", "Line 7: Invalid parameter type"},
        {kHead + "parameter = Intensity\nrange = 0, 70000\n", "Line 7: Invalid parameter range"},
        {kHead + "parameter = Intensity\nrange = open\n", "Line 7: Invalid parameter range"},
        {kHead + "geometry = none\n", "Line 6: Badly formed geometry"},
        {kHead + "geometry = 100000x100000\n", "Line 6: Geometry has more than 65536 positions"},
        {kHead + "patchmap = 1\n", "Line 6: Badly formed patchmap"},
        {"fixture = A\nshape = round\n", "Line 2: Invalid element shape"},
        {kHead + "white_mode = warm\n", "Line 6: Invalid white_mode \"warm\""},
        {kHead + "hueparams = 0\n", "Line 6: invalid number of hueparams"},
        {kHead + "hueparams = 100000\n", "Line 6: invalid number of hueparams"},
        {kHead + "huetable = 1,2\n", "Line 6: huetable keyword without hueparams keyword"},
        {kHead + "huewhite = 1,2\n", "Line 6: huetable keyword without hueparams keyword"},
        {kHead + "hueparams = 1\nhuetable = 1;2\n", "Line 7: Badly formed huetable"},
        {kHead + "hueparams = 1\nhuetable = 1,2\n", "Hue table is incorrect size"},
        {kHead + "hueparams = 1\nhuewhite = 5\n", "Line 7: Badly formed huewhite"},
        {kHead + "hueparams = 1\nhuewhite = 5,\n", "Line 7: Badly formed huewhite"},
        {kHead + "duplicate = Pan\n", "No parameter 'Pan' to duplicate"},
        {kHead
             + "parameter = Intensity\ntype = htp8bit\nrange = 0, 255\npatchgroup = other\n"
               "duplicate = Intensity\n",
         "Duplicate parameter must be with same patch group"},
        {kHead + "parameter = Intensity\nrange = 0, 255\n", "Invalid parameter type"},
        {kHead + "parameter = Intensity\ntype = htp8bit\n", "No paramranges specified"},
        {kHead
             + "parameter = Intensity\ntype = htp8bit\nrange = 0, 255\n"
               "parameter = Intensity\ntype = htp8bit\nrange = 0, 255\n",
         "Duplicate parameter 'Intensity'"},
        {kHead
             + "element = Cell\nparameter = Intensity\ntype = htp8bit\nrange = 0, 255\n"
               "elementcount = 70000\n",
         "Line 10: Element count 70000 is too large for this fixture"},
        {"fixture = A\nmanuid = 57\nclass = led\npatchgroup = intensity\nparameter = Intensity\n"
         "type = htp8bit\nrange = 0, 255\n",
         "Non-custom fixtures must have a model ID"},
        {"fixture = A\nmanuid = 57\nmodelid = 1\npatchgroup = intensity\nparameter = Intensity\n"
         "type = htp8bit\nrange = 0, 255\n",
         "Model class is not set"},
        {"fixture = A\nmanuid = 57\nmodelid = 1\nclass = fountain\nshape = circular\n"
         "patchgroup = intensity\nparameter = Intensity\ntype = htp8bit\nrange = 0, 255\n",
         "Fountain fixtures must have a square shape"},
        {"fixture = A\nmanuid = 57\nmodelid = 1\nclass = spot\nshape = square\n"
         "patchgroup = intensity\nparameter = Intensity\ntype = htp8bit\nrange = 0, 255\n",
         "Only LED and fountain fixtures can have a shape that isn't round"},
        {kHead + "element = Empty\n", "No parameters specified"},
    };
    for (const auto &c : cases) {
        // Only the error text is compared; the model of a failed parse is not checked.
        EXPECT_EQ(QString::fromUtf8(c.error), parse(c.text).first) << c.text.toStdString();
    }
}

// Sizes from the file are bounded before anything is made for them.
TEST(FixtureLibraryParser, SizesAreBounded)
{
    QString channels = kHead;
    for (int i = 0; i < 65536; ++i)
        channels += QStringLiteral("constant = 0\n");
    // The last constant, the 65536th channel, is the one refused.
    EXPECT_EQ(QStringLiteral("Line 65541: Too many channels in element"), parse(channels).first);

    // Copies of a large element would pass the memory a definition may take long before
    // the element numbers run out.
    QString ranges = kHead + QStringLiteral("element = Cell\nparameter = Gobo\ntype = ltp8bit\n");
    for (int i = 0; i < 400; ++i)
        ranges += QStringLiteral("range = %1, %2\n").arg(i).arg(QString(100, QLatin1Char('x')));
    ranges += QStringLiteral("elementcount = 1000\n");
    EXPECT_EQ(QStringLiteral("Line 409: Element count 1000 is too large for this fixture"),
              parse(ranges).first);

    // A small element copied 100 times into a 10 by 10 grid is accepted.
    const auto hundred = parse(kHead
                               + QStringLiteral("element = Cell\nparameter = Intensity\n"
                                                "type = htp8bit\nrange = 0, 255\n"
                                                "elementcount = 100\ngeometry = 10x10\n"));
    ASSERT_EQ(QString(), hundred.first);
    EXPECT_EQ(100u, hundred.second.elements.size());
    // The last grid point is column 9, row 9: 9 * 65536 on both axes.
    EXPECT_EQ(std::make_pair(9 * 65536, 9 * 65536), hundred.second.spec.geometry.back());
}

TEST(FixtureLibraryParser, RangeSyntax)
{
    // A high value before a low one is swapped and marked Inverted. A single number with text is a
    // SingleValue range whose label keeps any later commas. A fourth field of "CENTRE", "%" or
    // "WRAP" becomes a flag, while any other fourth field is taken as the label. Words in a label
    // such as "shake", "spin<", "spin>" and "<>" with "scan" set range modes, and a trailing "+"
    // sets PlusLabel.
    const struct
    {
        const char *value;
        ParamRange expected;
    } accepted[] = {
        {"0, 9, Open", ParamRange(0, 9, QStringLiteral("Open"))},
        {"10, 0", ParamRange(0, 10, QString(), ParamRange::Inverted)},
        {"5, Open, Wide", ParamRange(5, 5, QStringLiteral("Open, Wide"), ParamRange::SingleValue)},
        {"0, 255, Colour, CENTRE",
         ParamRange(0, 255, QStringLiteral("Colour"), ParamRange::Centre)},
        {"0, 255, Colour, Fast", ParamRange(0, 255, QStringLiteral("Fast"))},
        {"0, 255, Colour, %",
         ParamRange(0, 255, QStringLiteral("Colour"), ParamRange::Proportional)},
        {"128, 255, %", ParamRange(128, 255, QString(), ParamRange::Proportional)},
        {"0, 255, Spin, WRAP", ParamRange(0, 255, QStringLiteral("Spin"), ParamRange::Wrap)},
        {"255, 0, Red, %", ParamRange(0, 255, QStringLiteral("Red"),
                                      ParamRange::Inverted | ParamRange::Proportional)},
        {"10, 19, Gobo 1 shake",
         ParamRange(10, 19, QStringLiteral("Gobo 1 shake"), 0, RangeMode(1u << RangeMode::Shake))},
        {"0, 99, Wheel spin< fast", ParamRange(0, 99, QStringLiteral("Wheel spin< fast"), 0,
                                               RangeMode(1u << RangeMode::SpinBackward))},
        {"0, 99, Scan <> scan",
         ParamRange(0, 99, QStringLiteral("Scan <> scan"), 0,
                    RangeMode((1u << RangeMode::BackForth) | (1u << RangeMode::Scan)))},
        {"0, 99, Snap", ParamRange(0, 99, QStringLiteral("Snap"))},
        {"0, 50, More+", ParamRange(0, 50, QStringLiteral("More+"), ParamRange::PlusLabel)},
        {"7, Open+", ParamRange(7, 7, QStringLiteral("Open+"),
                                ParamRange::SingleValue | ParamRange::PlusLabel)},
        {"0, 65535", ParamRange(0, 65535)},
    };
    for (const auto &c : accepted) {
        QString error;
        const auto range =
            FixtureLibraryParser::paramRangeFromString(QString::fromUtf8(c.value), 3, error);
        EXPECT_TRUE(range.first) << c.value;
        EXPECT_EQ(c.expected, range.second) << c.value;
        // A range without a label must keep a null label, not an empty one.
        EXPECT_EQ(c.expected.label.isNull(), range.second.label.isNull()) << c.value;
    }

    // Values above 65535 are refused with their own text, even when too long for 32 bits. Text
    // that is not a number, and a lone number without a label, are badly formed.
    const struct
    {
        const char *value;
        const char *error;
    } refused[] = {
        {"0, 65536", "Line 3: Range value 65536 is out of bounds"},
        {"70000, Label", "Line 3: Range value 70000 is out of bounds"},
        {"0, 99999999999", "Line 3: Range value 99999999999 is out of bounds"},
        {"abc", "Line 3: Badly formed parameter range"},
        {"12", "Line 3: Badly formed parameter range"},
    };
    for (const auto &c : refused) {
        QString error;
        const auto range =
            FixtureLibraryParser::paramRangeFromString(QString::fromUtf8(c.value), 3, error);
        // On failure only the flag and the error text are checked.
        EXPECT_FALSE(range.first) << c.value;
        EXPECT_EQ(QString::fromUtf8(c.error), error) << c.value;
    }
}

TEST(FixtureLibraryParser, OnlyCommentsGiveAnEmptyResult)
{
    // Text made only of comments and blank lines.
    const auto parsed = parse(QStringLiteral("// nothing\n\n   // more\n"));
    EXPECT_EQ(QString(), parsed.first);
    EXPECT_TRUE(parsed.second.elements.empty());
    // The result is a default spec with no elements, and no error.
    EXPECT_EQ(FixtureModelSpec(), parsed.second.spec);
}

TEST(FixtureLibraryParser, IgnoredKeywordsAndCommentsInValues)
{
    // The "version", "count", "output" and "movement" lines are accepted and ignored.
    const auto parsed = parse(QStringLiteral("version = 4\n"
                                             "fixture = A // the name\n"
                                             "count = x\noutput = y\nmovement = z\n"
                                             "manuid = 57\nmodelid = 1\nclass = led\n"
                                             "name = B=C\n"
                                             "patchgroup = intensity\n"
                                             "parameter = Intensity\ntype = htp8bit\n"
                                             "range = 0, 255\n"));
    ASSERT_EQ(QString(), parsed.first);
    // The value runs from the first "=", so "B=C" keeps its own "=". A name line replaces the
    // fixture line's name.
    EXPECT_EQ(QStringLiteral("B=C"), parsed.second.spec.name);
}

TEST(FixtureLibraryParser, ModelAndModeIds)
{
    // A modeid line before modelid is lost: the modelid line sets the whole key, giving 2 * 64.
    const auto lostMode = parse(QStringLiteral(
        "fixture = A\nmanuid = 57\nmodeid = 3\nmodelid = 2\nclass = led\npatchgroup = intensity\n"
        "parameter = Intensity\ntype = htp8bit\nrange = 0, 255\n"));
    ASSERT_EQ(QString(), lostMode.first);
    EXPECT_EQ(2 * 64, lostMode.second.spec.key.modelModeId);

    // Mode 70 keeps only its low six bits: 70 - 64 = 6, so the key is 2 * 64 + 6 = 134.
    const auto wideMode = parse(QStringLiteral(
        "fixture = A\nmanuid = 57\nmodelid = 2\nmodeid = 70\nclass = led\npatchgroup = intensity\n"
        "parameter = Intensity\ntype = htp8bit\nrange = 0, 255\n"));
    ASSERT_EQ(QString(), wideMode.first);
    EXPECT_EQ(2 * 64 + 6, wideMode.second.spec.key.modelModeId);
}

TEST(FixtureLibraryParser, RdmKeys)
{
    // Brightmoor (57) has the ESTA id 7FF0, which starts the sequence by itself.
    const auto parsed = parse(kHead
                              + QStringLiteral("rdmmodelid = 10\nrdmmodeid = 1\n"
                                               "rdmmodelid = 11\nrdmmodeid = 1FF\n"
                                               "estaid = 1A2B\nrdmmodelid = 20\n"
                                               "estaid = 1A2C\nrdmmodelid = 21\n"
                                               "rdmkey = 1A2B,0010,0001\n"
                                               "parameter = Intensity\ntype = htp8bit\n"
                                               "range = 0, 255\n"));
    ASSERT_EQ(QString(), parsed.first);
    // Values are hex. Each rdmmodelid takes the mode from the rdmmodeid right after it, or 0 when
    // another line follows. "1FF" keeps its low byte, 0xFF. An estaid line sets the ESTA id for
    // the lines after it, and rdmkey gives all three fields at once.
    const std::set<RDMKey> expected{RDMKey(0x7FF0, 0x10, 1), RDMKey(0x7FF0, 0x11, 0xFF),
                                    RDMKey(0x1A2B, 0x20, 0), RDMKey(0x1A2C, 0x21, 0),
                                    RDMKey(0x1A2B, 0x10, 1)};
    EXPECT_EQ(expected, parsed.second.spec.rdmKeys);
}

TEST(FixtureLibraryParser, PatchGroups)
{
    // A named group reopened right away reuses its type; A, B, B is accepted. The first
    // named group of a fixture without "intensity" takes type 0.
    const auto parsed = parse(QStringLiteral("fixture = A\nmanuid = 57\nmodelid = 1\n"
                                             "class = led\n"
                                             "patchgroup = A\nconstant = 1\n"
                                             "patchgroup = B\nconstant = 2\n"
                                             "patchgroup = B\nconstant = 3\n"
                                             "parameter = Intensity\ntype = htp8bit\n"
                                             "range = 0, 255\n"));
    ASSERT_EQ(QString(), parsed.first);
    const FixtureModel &model = parsed.second;
    // Names map type numbers to groups, numbered in order of first use.
    const std::map<std::uint32_t, QString> names{{0, QStringLiteral("A")},
                                                 {1, QStringLiteral("B")}};
    EXPECT_EQ(names, model.patchPointNames);
    // Reopening B right away starts a new run of the same type. Constant 3 and Intensity make
    // run(1, 2).
    EXPECT_TRUE(runs(model.elements.at(0))
                == (std::vector<PatchPointData>{run(0, 1), run(1, 1), run(1, 2)}));
}

TEST(FixtureLibraryParser, ParameterLinesBeforeTheParameterFillIt)
{
    // Type, range and default lines come before any parameter line. They still end up in the
    // parameter named after them.
    const auto parsed = parse(kHead
                              + QStringLiteral("type = htp16bit\nrange = 0, 65535\n"
                                               "default = 9\n"
                                               "parameter = Intensity\n"));
    ASSERT_EQ(QString(), parsed.first);
    const Parameter &intensity =
        parsed.second.elements.at(0).parameters.at(functionIndex(QStringLiteral("Intensity")));
    EXPECT_EQ(ParamTypeHtp16Bit, intensity.type);
    EXPECT_EQ(9, intensity.defaultValue);
    EXPECT_EQ(std::vector<ParamRange>{ParamRange(0, 65535)}, intensity.ranges);
}

TEST(FixtureLibraryParser, DuplicateChannelsOfTheParameterJustNamed)
{
    const auto parsed = parse(kHead
                              + QStringLiteral("parameter = Intensity\ntype = htp16bit\n"
                                               "range = 0, 65535\n"
                                               "duplicate = Intensity\n"));
    // Duplicating the parameter just named is accepted, unlike the earlier case where the
    // duplicate line follows a change of patch group.
    ASSERT_EQ(QString(), parsed.first);
    const FixtureModelElement &element = parsed.second.elements.at(0);
    // A 16-bit Intensity takes channels 0 and 1. duplicate repeats them as channels 2 and 3, each
    // naming its source channel.
    ASSERT_EQ(2u, element.duplicateChannels.size());
    EXPECT_EQ(2, element.duplicateChannels[0].channel);
    EXPECT_EQ(0, element.duplicateChannels[0].sourceChannel);
    EXPECT_EQ(3, element.duplicateChannels[1].channel);
    EXPECT_EQ(1, element.duplicateChannels[1].sourceChannel);
    // All four channels stay in one run of group 0.
    EXPECT_TRUE(runs(element) == std::vector<PatchPointData>{run(0, 4)});
}

TEST(FixtureLibraryParser, ClassDefaultDimensions)
{
    const QString tail = QStringLiteral("patchgroup = intensity\nparameter = Intensity\n"
                                        "type = htp8bit\nrange = 0, 255\n");
    // Spot and mirror default to 60 by 60 and the others here to 1024. A dimensions line wins
    // whichever order it comes in. "8 by 8" leaves the default, and a yoke line without a class
    // line still parses.
    const struct
    {
        QString lines;
        std::uint16_t x;
        std::uint16_t y;
    } cases[] = {
        {QStringLiteral("class = spot\n"), 60, 60},
        {QStringLiteral("class = mirror\n"), 60, 60},
        {QStringLiteral("dimensions = 8x12\nclass = spot\n"), 8, 12},
        {QStringLiteral("class = wash\ndimensions = 8x12\n"), 8, 12},
        {QStringLiteral("class = conventional\ndimensions = 8 by 8\n"), 1024, 1024},
        {QStringLiteral("yoke = 1\n"), 1024, 1024},
    };
    for (const auto &c : cases) {
        const auto parsed =
            parse(QStringLiteral("fixture = A\nmanuid = 57\nmodelid = 1\n") + c.lines + tail);
        ASSERT_EQ(QString(), parsed.first) << c.lines.toStdString();
        EXPECT_EQ(c.x, parsed.second.spec.elementDimensionX) << c.lines.toStdString();
        EXPECT_EQ(c.y, parsed.second.spec.elementDimensionY) << c.lines.toStdString();
    }
    const auto mirror = parse(QStringLiteral("fixture = A\nmanuid = 57\nmodelid = 1\n"
                                             "class = mirror\n")
                              + tail);
    // The mirror class also sets invertTilt on its element.
    EXPECT_TRUE(mirror.second.elements.at(0).invertTilt);
}

TEST(FixtureLibraryParser, Geometry)
{
    // Four cells, each one Intensity channel, so the fixture needs four geometry points.
    const QString cells = QStringLiteral("element = Cell\nparameter = Intensity\ntype = htp8bit\n"
                                         "range = 0, 255\nelementcount = 4\n");
    // Points in element units become fractions of the element dimensions.
    const auto points = parse(kHead + QStringLiteral("dimensions = 8x16\n") + cells
                              + QStringLiteral("geometry = (0,0), (8, 0)\\\n"
                                               "// between\n"
                                               "(0,16)(-4,8.5)\n"));
    // Points are fractions of the dimensions times 65536. On 8 by 16, (8, 0) gives 65536, and (-4,
    // 8.5) gives -4 / 8 * 65536 = -32768 and 8.5 / 16 * 65536 = 34816. The backslash continues the
    // value past the comment line, and points need no comma between them.
    ASSERT_EQ(QString(), points.first);
    const std::vector<FixtureModelSpec::GeometryPoint> expected{
        {0, 0}, {65536, 0}, {0, 65536}, {-32768, 34816}};
    EXPECT_EQ(expected, points.second.spec.geometry);

    // "2x2" fills a grid row by row: (0,0), (1,0), (0,1), (1,1) in element steps.
    const auto grid = parse(kHead + cells + QStringLiteral("geometry = 2x2\n"));
    ASSERT_EQ(QString(), grid.first);
    const std::vector<FixtureModelSpec::GeometryPoint> gridPoints{
        {0, 0}, {65536, 0}, {0, 65536}, {65536, 65536}};
    EXPECT_EQ(gridPoints, grid.second.spec.geometry);

    // Hidden elements have no position; copies are numbered after them.
    const auto hidden =
        parse(kHead
              + QStringLiteral("element = Master\nhidden = 1\n"
                               "parameter = Intensity\ntype = htp8bit\n"
                               "range = 0, 255\n")
              + QString(cells).replace(QStringLiteral("= 4"), QStringLiteral("= 3")));
    ASSERT_EQ(QString(), hidden.first);
    const std::vector<FixtureModelSpec::GeometryPoint> row{{0, 0}, {65536, 0}, {131072, 0}};
    // Three positions for the three copies; hidden Master has none.
    EXPECT_EQ(row, hidden.second.spec.geometry);
    std::vector<QString> names;
    for (const FixtureModelElement &element : hidden.second.elements)
        names.push_back(element.name);
    EXPECT_EQ((std::vector<QString>{"Master", "Cell 2", "Cell 3", "Cell 4"}), names);
}

TEST(FixtureLibraryParser, ElementCopiesShareOneRun)
{
    const auto parsed = parse(kHead
                              + QStringLiteral("element = Cell\nconstant = 0\n"
                                               "patchgroup = extra\n"
                                               "parameter = Intensity\ntype = htp8bit\n"
                                               "range = 0, 255\nelementcount = 3\n"));
    // A constant in group 0, then a switch to group "extra" for Intensity.
    ASSERT_EQ(QString(), parsed.first);
    const auto &elements = parsed.second.elements;
    ASSERT_EQ(3u, elements.size());
    // The first element keeps its two runs: one channel in group 0 and one in group 1.
    EXPECT_TRUE(runs(elements[0]) == (std::vector<PatchPointData>{run(0, 1), run(1, 1)}));
    // In each copy both channels form one run of type 1.
    EXPECT_TRUE(runs(elements[1]) == std::vector<PatchPointData>{run(1, 2)});
    EXPECT_TRUE(runs(elements[2]) == std::vector<PatchPointData>{run(1, 2)});
}

TEST(FixtureLibraryParser, ElementLines)
{
    // An "element" line after channels closes the element; one right after another renames.
    const auto parsed = parse(kHead
                              + QStringLiteral("element = First\nconstant = 1\n"
                                               "element = Second\nelement = Third\n"
                                               "constant = 2\n"));
    ASSERT_EQ(QString(), parsed.first);
    std::vector<QString> names;
    for (const FixtureModelElement &element : parsed.second.elements)
        names.push_back(element.name);
    // "Second" is renamed to "Third" before it gets a channel, so there are only two elements.
    EXPECT_EQ((std::vector<QString>{"First", "Third"}), names);
}

TEST(FixtureLibraryParser, PatchMapLinesStartAgainAtPositionZero)
{
    const auto parsed =
        parse(kHead
              + QStringLiteral("element = Cell\nparameter = Intensity\ntype = htp8bit\n"
                               "range = 0, 255\nelementcount = 4\n"
                               "patchmap = 2,1\\\n"
                               "4,3\n"
                               "patchgroup = B\n"
                               "patchmap = ,,, 3\n"));
    ASSERT_EQ(QString(), parsed.first);
    // Each field is a one-based place for the element at that field's position, stored zero-based
    // with the current group. "2,1" then "4,3" put elements 0 to 3 at places 1, 0, 3 and 2 in
    // group 0. The line under group B starts again at element 0, skips three empty fields and
    // moves element 3 to place 2 in group 1.
    const std::vector<PatchMapEntry> expected{PatchMapEntry(0, 1), PatchMapEntry(0, 0),
                                              PatchMapEntry(0, 3), PatchMapEntry(1, 2)};
    EXPECT_EQ(expected, parsed.second.patchMap);
    // Validation hands each element's first run the type of its patch map entry.
    EXPECT_EQ(1, parsed.second.elements[3].patchPoints.front().patchPointType);
}

TEST(FixtureLibraryParser, HueTables)
{
    // Makes a continued value of count numbers, running 0 to 255 and then repeating.
    auto block = [](int values) {
        QStringList items;
        for (int i = 0; i < values; ++i)
            items << QString::number(i % 256);
        // Entry by entry: 64 values per line, each line but the last continued.
        QString text;
        for (int i = 0; i < items.size(); i += 64)
            text += items.mid(i, 64).join(QLatin1Char(','))
                    + (i + 64 < items.size() ? QStringLiteral("\\\n") : QStringLiteral("\n"));
        return text;
    };
    const QString head = kHead + QStringLiteral("hueparams = 2\n");
    // With hueparams = 2, 4096 values make two tables of 2048 entries each.
    const auto full = parse(head + QStringLiteral("huetable = ") + block(4096)
                            + QStringLiteral("huewhite = 7, 9\n"));
    ASSERT_EQ(QString(), full.first);
    const FixtureModel &model = full.second;
    ASSERT_EQ(2u, model.hueTables.size());
    // Values alternate between the tables: value i goes to table i % 2 at entry i / 2. Entry 2047
    // gets values 4094 and 4095, which are 254 and 255 after % 256.
    EXPECT_EQ(0, model.hueTables[0].table[0]);
    EXPECT_EQ(1, model.hueTables[1].table[0]);
    EXPECT_EQ(254, model.hueTables[0].table[2047]);
    EXPECT_EQ(255, model.hueTables[1].table[2047]);
    // huewhite gives one white value per table, in order.
    EXPECT_EQ(7, model.hueTables[0].whiteValue);
    EXPECT_EQ(9, model.hueTables[1].whiteValue);
    const FixtureModelElement &element = model.elements.at(0);
    // Each hue parameter takes one channel, 0 and 1.
    EXPECT_EQ((std::vector<std::uint16_t>{0, 1}), element.hueChannels);
    EXPECT_TRUE(element.flags & FixtureModelElement::HasHueParams);
    // Hue channels without intensity or colour mix get virtual ones.
    EXPECT_TRUE(element.parameters.at(functionIndex(QStringLiteral("Intensity"))).isVirtual);

    // 4095 values is one short of two full tables.
    EXPECT_EQ(QStringLiteral("Hue table is incorrect size"),
              parse(head + QStringLiteral("huetable = ") + block(4095)).first);
    // A second huetable line after a full one adds to it, so the size is wrong again.
    EXPECT_EQ(QStringLiteral("Hue table is incorrect size"),
              parse(head + QStringLiteral("huetable = ") + block(4096)
                    + QStringLiteral("huetable = 1,2\n"))
                  .first);
}

TEST(FixtureLibraryParser, AliasCopiesItsBase)
{
    const auto base = parse(QString::fromUtf8(TestFiles::readFile(
        LibTest::systemLibraryFolder() + QStringLiteral("/fixtures/brightmoor/pixel_bar_8.txt"))));
    ASSERT_EQ(QString(), base.first);
    FixtureModelKey asked;
    // Records the key the parser asks for and returns the parsed base model.
    auto lookup = [&](const FixtureModelKey &key) -> const FixtureModel * {
        asked = key;
        return &base.second;
    };
    // 57/769 is manufacturer 57 with 769 = 12 * 64 + 1, the key of Pixel Bar 8.
    const auto alias = parse(QStringLiteral("fixture = My Bar\n"
                                            "aliasid = 57/769\n"
                                            "uuid = {1d9e7c1a-5d2b-4c5e-9a4f-0a1b2c3d4e5f}\n"),
                             lookup);
    ASSERT_EQ(QString(), alias.first);
    EXPECT_EQ(57, asked.manufacturerId);
    // The alias asks for exactly the key written after the slash.
    EXPECT_EQ(769, asked.modelModeId);
    const FixtureModel &model = alias.second;
    EXPECT_EQ(QStringLiteral("Pixel Bar 8"), model.spec.name) << "the base model's name";
    EXPECT_EQ(100, model.spec.key.manufacturerId);
    EXPECT_EQ(QUuid(QStringLiteral("{1d9e7c1a-5d2b-4c5e-9a4f-0a1b2c3d4e5f}")), model.spec.uuid);
    EXPECT_EQ(8u, model.elements.size());
    // Without its own geometry and dimensions the alias gets the defaults.
    EXPECT_EQ(8u, model.spec.geometry.size());
    // The default row puts the eighth element at 7 * 65536.
    EXPECT_EQ(std::make_pair(7 * 65536, 0), model.spec.geometry.back());
    EXPECT_EQ(1024, model.spec.elementDimensionX);

    // A name line overrides the base model's name.
    const auto renamed =
        parse(QStringLiteral("fixture = My Bar\naliasid = 57/769\nname = Mine\n"), lookup);
    EXPECT_EQ(QStringLiteral("Mine"), renamed.second.spec.name);
}

TEST(FixtureLibraryParser, ManufacturersAndFunctions)
{
    // Lines have the form "name = id", optionally followed by "; ESTAId = hex"; spaces around the
    // parts are trimmed.
    QByteArray manufacturers("// list\n"
                             "Acme Lighting = 57 ; ESTAId = 1A2B\n"
                             "Plain = 70001\n"
                             "  Spaced   =  3  \n"
                             "broken line\n"
                             "Hex = 5 ; ESTAId = zz\n");
    QBuffer manufacturerDevice(&manufacturers);
    manufacturerDevice.open(QIODevice::ReadOnly);
    std::vector<FixtureLibraryTypes::Manufacturer> read;
    FixtureLibraryParser::parseManufacturers(
        manufacturerDevice,
        [&read](const FixtureLibraryTypes::Manufacturer &m) { read.push_back(m); });
    // "broken line" and the line with a bad hex ESTAId are skipped, leaving three manufacturers.
    ASSERT_EQ(3u, read.size());
    EXPECT_EQ(QStringLiteral("Acme Lighting"), read[0].name);
    EXPECT_EQ(57, read[0].id);
    EXPECT_EQ(0x1A2B, read[0].estaId);
    // Ids are cut to 16 bits: 70001 & 0xFFFF = 4465. Without an ESTAId the value is 0xFFFF.
    EXPECT_EQ(70001 & 0xFFFF, read[1].id);
    EXPECT_EQ(0xFFFF, read[1].estaId);
    EXPECT_EQ(QStringLiteral("Spaced"), read[2].name);

    // The letter after "=" chooses a bit: here p, b and a give 0x02, 0x08 and 0x80. "x" drops its
    // line, and the trailing comment does not stop "Mix=a".
    QByteArray functions("Pan = p\nGobo <> = b\nOdd = x\nMix=a // calculated\n");
    QBuffer functionDevice(&functions);
    functionDevice.open(QIODevice::ReadOnly);
    std::vector<Function> list;
    FixtureLibraryParser::parseFunctions(functionDevice,
                                         [&list](const Function &f) { list.push_back(f); });
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ(Function(QStringLiteral("Pan"), 0x02), list[0]);
    EXPECT_EQ(Function(QStringLiteral("Gobo <>"), 0x08), list[1]);
    EXPECT_EQ(Function(QStringLiteral("Mix"), 0x80), list[2]);
    // A function read from the list has object id 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, list[0].getObjectId());
}

TEST(FixtureLibraryParser, ShippedFunctionsHoldEveryBuiltInFunctionAtItsNumber)
{
    const auto &tables = LibTest::shippedTables();
    // Each built-in function must sit at its own id in the shipped list, so ids and list order
    // agree.
    for (const StaticFuncDef &def : staticFuncDefs) {
        ASSERT_LT(def.id, tables.functions.size());
        EXPECT_EQ(def.name, tables.functions[def.id].name);
    }
}

TEST(FixtureLibraryUtils, FunctionNamesAndIndices)
{
    // Pan and Tilt share index 8; the lookup of 8 is expected to give "Pan".
    const FixtureLibraryParser::FunctionIndexMap map{{QStringLiteral("Pan"), 8},
                                                     {QStringLiteral("Beam Fx <>"), 30},
                                                     {QStringLiteral("Tilt"), 8}};
    EXPECT_EQ(8u, FixtureLibraryUtils::functionIndexFromString(QStringLiteral("Pan"), map));
    // "Beam Fx" finds the entry named "Beam Fx <>". Matching is case sensitive, and a name with no
    // entry gives 0xFFFFFFFF.
    EXPECT_EQ(30u, FixtureLibraryUtils::functionIndexFromString(QStringLiteral("Beam Fx"), map));
    EXPECT_EQ(0xFFFFFFFFu,
              FixtureLibraryUtils::functionIndexFromString(QStringLiteral("Beam Fx 2"), map));
    EXPECT_EQ(0xFFFFFFFFu,
              FixtureLibraryUtils::functionIndexFromString(QStringLiteral("pan"), map));
    EXPECT_EQ(QStringLiteral("Pan"), FixtureLibraryUtils::functionNameFromIndex(8, map));
    // An index no name maps to gives an empty string.
    EXPECT_EQ(QString(""), FixtureLibraryUtils::functionNameFromIndex(9, map));
}

} // namespace
