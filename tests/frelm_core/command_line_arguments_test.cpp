/*
 * Checks how CommandLineArguments splits an argv array into plain arguments and named options. A
 * table of cases feeds parseArguments, which turns each case's strings into a real argv whose
 * "<exe>" entries become the test program's path. Each case then checks the plain list in order,
 * and checks every expected option either as a flag (invalid variant) or as a value. The remaining
 * tests cover missing names, an empty argv, and a second parse call that appends to the first.
 */
#include "frelm_core/command_line_arguments.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include <string>
#include <vector>

namespace {

// "<exe>" in a case's arguments stands for the running test program's own path.
const char *const kExecutable = "<exe>";

// An option expected after parsing: a flag has an invalid QVariant, anything else a valid one
// holding value, which may be empty.
struct Option
{
    QString name;
    bool isFlag; // given without value: an invalid variant
    QString value;
};

// label doubles as the generated test name, so it must stay made of letters, digits and
// underscores.
struct CommandLineCase
{
    const char *label;
    std::vector<std::string> arguments;
    QStringList expectedPlain;
    std::vector<Option> expectedOptions;
};

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase>
{};

CommandLineArguments parseArguments(const std::vector<std::string> &arguments)
{
    // All strings are stored before any pointer is taken, because growing storage could move the
    // strings and leave earlier c_str() pointers dangling. storage must also outlive the
    // constructor call.
    std::vector<std::string> storage;
    for (const std::string &argument : arguments)
        storage.push_back(argument == kExecutable
                              ? QCoreApplication::applicationFilePath().toStdString()
                              : argument);
    std::vector<const char *> argv;
    for (const std::string &argument : storage)
        argv.push_back(argument.c_str());
    return CommandLineArguments(static_cast<int>(argv.size()), argv.data());
}

TEST_P(CommandLineTable, ClassifiesEveryArgument)
{
    const CommandLineCase &c = GetParam();
    const CommandLineArguments parsed = parseArguments(c.arguments);

    // The counts are compared with ASSERT first so the index loop below never reads past the
    // parsed list.
    ASSERT_EQ(static_cast<unsigned>(c.expectedPlain.size()), parsed.numNonOptionArguments());
    for (int i = 0; i < c.expectedPlain.size(); ++i)
        EXPECT_EQ(c.expectedPlain.at(i), parsed.nonOptionArgument(static_cast<unsigned>(i)));

    for (const Option &option : c.expectedOptions) {
        SCOPED_TRACE(option.name.toStdString());
        EXPECT_TRUE(parsed.hasArgument(option.name));
        const QVariant value = parsed.getArgument(option.name);
        if (option.isFlag) {
            EXPECT_FALSE(value.isValid());
        } else {
            ASSERT_TRUE(value.isValid());
            EXPECT_EQ(option.value, value.toString());
        }
    }
}

// A short or long option with no value of its own takes the next argument, and "--" only cancels a
// pending flag; options after it still count. Digits in a short group are skipped, and a long
// option at the end gets a valid empty value while a short one stays a flag. A later value
// replaces an earlier one, and a first argument other than the program's path is plain.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTable,
    ::testing::Values(
        CommandLineCase{"ExecutableThenFile", {kExecutable, "x.kop"}, {"x.kop"}, {}},
        CommandLineCase{
            "FlagTakesFollowingValue", {kExecutable, "-v", "x.kop"}, {}, {{"v", false, "x.kop"}}},
        CommandLineCase{"DoubleDashEndsPendingFlag",
                        {kExecutable, "-v", "--", "x.kop"},
                        {"x.kop"},
                        {{"v", true, ""}}},
        CommandLineCase{
            "LongOptionWithValue", {kExecutable, "--mode=fast"}, {}, {{"mode", false, "fast"}}},
        CommandLineCase{"LongOptionValueFollows",
                        {kExecutable, "--mode=", "slow"},
                        {},
                        {{"mode", false, "slow"}}},
        CommandLineCase{"LongOptionWithoutEquals",
                        {kExecutable, "--out", "o.ko2", "in.kop"},
                        {"in.kop"},
                        {{"out", false, "o.ko2"}}},
        CommandLineCase{"LongOptionAtEndHasEmptyValue",
                        {kExecutable, "--verbose"},
                        {},
                        {{"verbose", false, ""}}},
        CommandLineCase{"ShortFlagsSkipDigitsLastPending",
                        {kExecutable, "-ab1c", "val"},
                        {},
                        {{"a", true, ""}, {"b", true, ""}, {"c", false, "val"}}},
        CommandLineCase{
            "DigitsOnlyChangeNothing", {kExecutable, "-v", "-5", "x"}, {}, {{"v", false, "x"}}},
        CommandLineCase{"LoneHyphenIsPlain", {kExecutable, "-"}, {"-"}, {}},
        CommandLineCase{"OptionsAfterDoubleDashStillCount",
                        {kExecutable, "--", "-q", "a"},
                        {},
                        {{"q", false, "a"}}},
        CommandLineCase{"FirstArgumentNotExecutableIsPlain",
                        {"not-the-program", "x.kop"},
                        {"not-the-program", "x.kop"},
                        {}},
        CommandLineCase{
            "ValueReplacesEarlier", {kExecutable, "--m=1", "--m=2"}, {}, {{"m", false, "2"}}},
        CommandLineCase{
            "FlagRepeatedResetsValue", {kExecutable, "-v", "x", "-v"}, {}, {{"v", true, ""}}}),
    [](const ::testing::TestParamInfo<CommandLineCase> &info) {
        return std::string(info.param.label);
    });

TEST(CommandLineArguments, MissingNamesAndIndices)
{
    const CommandLineArguments parsed = parseArguments({kExecutable, "x.kop"});
    // An index past the end gives a null string, not an error.
    EXPECT_TRUE(parsed.nonOptionArgument(1).isNull());
    EXPECT_FALSE(parsed.hasArgument("missing"));
    // A missing name gives a valid variant holding a null string, so it differs from a flag, whose
    // variant is invalid.
    const QVariant missing = parsed.getArgument("missing");
    EXPECT_TRUE(missing.isValid());
    EXPECT_TRUE(missing.toString().isNull());
}

TEST(CommandLineArguments, NoArgumentsParseNothing)
{
    // A zero count with a null argv must parse nothing without touching the pointer.
    const CommandLineArguments parsed(0, nullptr);
    EXPECT_EQ(0u, parsed.numNonOptionArguments());
}

TEST(CommandLineArguments, SecondParseAddsToFirst)
{
    CommandLineArguments parsed = parseArguments({kExecutable, "a.kop"});
    const char *more[] = {"b.kop", "--x=1"};
    // "b.kop" is not the program's path, so as the first argument of this call it is kept as plain
    // and appended after "a.kop".
    parsed.parse(2, more);
    EXPECT_EQ(2u, parsed.numNonOptionArguments());
    EXPECT_EQ(QString("b.kop"), parsed.nonOptionArgument(1));
    EXPECT_EQ(QString("1"), parsed.getArgument("x").toString());
}

} // namespace
