/*
 * Tests the rewriter that turns version-1 Lua show scripts into version-2 calls, and the warnings
 * it logs for what it cannot convert. Golden tables pin the exact rewritten text and the Errors
 * pane lines for each small script. A reference model, rewrittenOneByOne, applies each rule's
 * pattern and template one match at a time with QString::replace, and the rewriter's result must
 * equal the model's on hand-picked scripts and on pseudo-random scripts built from the rules' own
 * pieces. The last test pins the rule count, the order of rule kinds and three generated call
 * patterns, which both the model and the rewriter depend on.
 */
#include "migration_app/converters/lua_script_rewriter.h"

#include "migration_app/converters/converter_helper.h"
#include "support/log_capture.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

using TestSupport::LogCapture;

// Logged once per match of the warning rules; compared as whole strings, so any change to the
// wording breaks the golden rows and the filter in expectAsOneByOne, which keys on "function
// because".
const QString getDmxoutWarning = QStringLiteral(
    "Unable to convert \"get_dmxout\" function because definition of universes has changed in "
    "v2, please consult lua script docs");
const QString dmxoutWarning = QStringLiteral(
    "Unable to convert \"DMXOUT\" function because definition of universes has changed in v2, "
    "please consult lua script docs");
// The park pattern also matches inside "unpark(1, 2, 3)", so a three-argument unpark gets this
// text rather than unparkWarning.
const QString parkWarning = QStringLiteral(
    "Not possible to convert \"park\" function because definition of universes has changed in "
    "v2, please consult lua script docs");
const QString unparkWarning = QStringLiteral(
    "Not possible to convert \"unpark\" function because definition of universes has changed "
    "in v2, please consult lua script docs");

// The line for a version-1 name that no rule could rewrite, at the given place ("line 1",
// "lines 2, 5").
QString leftover(const char *name, const char *where = "line 1")
{
    return QStringLiteral("Unable to convert \"%1\" at %2 of a script, please rewrite it for "
                          "v2, consult lua script docs")
        .arg(QLatin1String(name), QLatin1String(where));
}

// One golden case: a script, the text it must become, and the warnings it must produce; the name
// is only printed on failure.
struct GoldenRow
{
    const char *what;
    const char *script;
    const char *rewritten;
    QStringList warnings; // the Errors pane, in order
};

// Each row gets its own LogCapture so lines from one row never reach the next; the warnings must
// show in both the Errors pane and the Error-level log, in the same order, while the Report pane
// stays empty.
void expectGolden(const std::vector<GoldenRow> &rows)
{
    for (const GoldenRow &row : rows) {
        QString script = QString::fromUtf8(row.script);
        LogCapture log;
        // The script is rewritten in place, which is why the local copy is compared after the
        // call.
        ConverterHelper::convertZithLuaScript(script);
        EXPECT_EQ(QString::fromUtf8(row.rewritten), script) << row.what;
        EXPECT_EQ(row.warnings, log.errorPaneLines()) << row.what;
        EXPECT_EQ(row.warnings, log.texts(LogLevel::Error)) << row.what;
        EXPECT_EQ(QStringList(), log.reportPaneLines()) << row.what;
    }
}

// Word rules match a global name followed by '.', whitespace or the end of the text, and keep that
// character; nothing is required before the name, so "myrealtime " also changes, and matching is
// case-sensitive, so "Realtime" stays.
TEST(LuaScriptRewriter, GlobalsBecomeTimeCallsWhenAPointBlankOrTheEndFollows)
{
    expectGolden({
        {"empty", "", "", {}},
        {"nothing to do", "local x = 1\n", "local x = 1\n", {}},
        {"at the end", "x = realtime", "x = time.get_current_time()", {}},
        {"field", "h = realtime.hour", "h = time.get_current_time().hour", {}},
        {"blank", "t = sunrise + 1", "t = time.get_sunrise() + 1", {}},
        {"tab kept", "t = sunset\tx", "t = time.get_sunset()\tx", {}},
        {"line feed kept", "t = civil_dawn\n", "t = time.get_civil_dawn()\n", {}},
        {"all seven",
         "a = civil_dusk b = nautical_dawn c = nautical_dusk d = sunrise e = sunset",
         "a = time.get_civil_dusk() b = time.get_nautical_dawn() c = time.get_nautical_dusk() "
         "d = time.get_sunrise() e = time.get_sunset()",
         {}},
        {"end of a longer name", "myrealtime ", "mytime.get_current_time() ", {}},
        {"every occurrence",
         "a = realtime b = realtime\n",
         "a = time.get_current_time() b = time.get_current_time()\n",
         {}},
        {"comment", "-- on at sunset\nx = 1", "-- on at time.get_sunset()\nx = 1", {}},
        {"other case", "x = Realtime", "x = Realtime", {}},
        // Nothing rewrites a global before ")", so the script still uses it: reported.
        {"before a parenthesis", "print(realtime)", "print(realtime)", {leftover("realtime")}},
        {"before a comma",
         "f(sunrise, 2)\nx = realtime",
         "f(sunrise, 2)\nx = time.get_current_time()",
         {leftover("sunrise")}},
    });
}

// Call rules accept only arguments that are a single word or a word(word) call, separated by ", ";
// the argument count picks the rule, so set_timedcode_source with four or five arguments becomes
// set_audio_source, and clear_fixture's time argument is dropped.
TEST(LuaScriptRewriter, CallsWithFittingArgumentsBecomeObjectCalls)
{
    expectGolden({
        {"start", "start_timeline(3)", "get_timeline(3):start()", {}},
        {"start with a call argument",
         "start_timeline(tonumber(x))",
         "get_timeline(tonumber(x)):start()",
         {}},
        {"stop", "stop_timeline(2)", "get_timeline(2):stop()", {}},
        {"stop with a time", "stop_timeline(2, 10)", "get_timeline(2):stop(10)", {}},
        {"halt", "halt_timeline(n)", "get_timeline(n):pause()", {}},
        {"resume", "resume_timeline(4)", "get_timeline(4):resume()", {}},
        {"timecode source",
         "set_timedcode_source(1, 2)",
         "get_timeline(1):set_timedcode_source(2)",
         {}},
        {"timecode source with offset",
         "set_timedcode_source(1, 2, 3)",
         "get_timeline(1):set_timedcode_source(2, 3)",
         {}},
        {"audio source",
         "set_timedcode_source(1, 2, 3, 4)",
         "get_timeline(1):set_audio_source(2, 3, 4)",
         {}},
        {"audio source with peak",
         "set_timedcode_source(1, 2, 3, 4, 5)",
         "get_timeline(1):set_audio_source(2, 3, 4, 5)",
         {}},
        {"running",
         "if is_timeline_running(7) then end",
         "if get_timeline(7).is_running then end",
         {}},
        {"onstage", "x = is_timeline_onstage(7)", "x = get_timeline(7).is_onstage", {}},
        {"intensity", "set_intensity(1, 255)", "get_fixture_override(1):set_intensity(255)", {}},
        {"intensity with time",
         "set_intensity(f, 255, 20)",
         "get_fixture_override(f):set_intensity(255, 20)",
         {}},
        {"red", "set_red(1, 2)", "get_fixture_override(1):set_red(2)", {}},
        {"red with time", "set_red(1, 2, 3)", "get_fixture_override(1):set_red(2, 3)", {}},
        {"green", "set_green(1, 2)", "get_fixture_override(1):set_green(2)", {}},
        {"green with time", "set_green(1, 2, 3)", "get_fixture_override(1):set_green(2, 3)", {}},
        {"blue", "set_blue(1, 2)", "get_fixture_override(1):set_blue(2)", {}},
        {"blue with time", "set_blue(1, 2, 3)", "get_fixture_override(1):set_blue(2, 3)", {}},
        {"clear", "clear_fixture(4)", "get_fixture_override(4):clear()", {}},
        {"clear drops its time", "clear_fixture(4, 20)", "get_fixture_override(4):clear()", {}},
        {"two equal calls",
         "start_timeline(1)\nif x then start_timeline(1) end",
         "get_timeline(1):start()\nif x then get_timeline(1):start() end",
         {}},
        {"end of a longer name", "xstart_timeline(1)", "xget_timeline(1):start()", {}},
        {"texts",
         "n = get_controller_number()\nset_timecode_source_enabled(1, true)",
         "n = get_current_controller().number\nset_timecode_bus_enabled(1, true)",
         {}},
        {"stop all", "stop_all()", "stop_all_timelines()", {}},
        {"stop all inside a name", "stop_all_x = 1", "stop_all_timelines_x = 1", {}},
        {"clear all", "clear_all()", "clear_all_overrides()", {}},
        {"button LED", "jkw:set_LED(1, 2)", "jkw:set_led(1, 2)", {}},
    });
}

// Rule order decides what nests: digital and DMXIN are rewritten before the call rules, so
// get_input(1) still fits as word(word); variable and qen come later, so the call around them no
// longer fits and is reported.
TEST(LuaScriptRewriter, InputsAndVariablesBecomeCallsInTheRulesOrder)
{
    expectGolden({
        {"digital input", "x = digital[1]", "x = get_input(1)", {}},
        {"DMX input", "x = DMXIN[12]", "x = get_dmx_input(12)", {}},
        {"remote input", "x = qen[2]", "x = qen:get_input(2)", {}},
        {"variable", "x = variable[1]", "x = get_trigger_variable(1)", {}},
        // Inputs are rewritten before the calls, so the call around one fits its rule.
        {"input as an argument",
         "start_timeline(digital[1])",
         "get_timeline(get_input(1)):start()",
         {}},
        {"DMX input as an argument",
         "set_intensity(1, DMXIN[c])",
         "get_fixture_override(1):set_intensity(get_dmx_input(c))",
         {}},
        // Variables are rewritten after the calls, so the call around one stays.
        {"variable as an argument",
         "set_red(variable[2], 255)",
         "set_red(get_trigger_variable(2), 255)",
         {leftover("set_red")}},
        {"remote input as an argument",
         "start_timeline(qen[1])",
         "start_timeline(qen:get_input(1))",
         {leftover("start_timeline")}},
    });
}

// Warnings come in rule order, not script order: the last row's script has park first, yet its
// warning comes last.
TEST(LuaScriptRewriter, UniverseFunctionsAreReportedOncePerUse)
{
    expectGolden({
        {"KiNET universe",
         "u = get_dmxout(get_kinet_universe(1, 2))",
         "u = get_kinet_universe(1, 2)",
         {getDmxoutWarning}},
        {"two KiNET universes",
         "a = get_dmxout(get_kinet_universe(1, 2))\nb = get_dmxout(get_kinet_universe(1, 2))",
         "a = get_kinet_universe(1, 2)\nb = get_kinet_universe(1, 2)",
         {getDmxoutWarning, getDmxoutWarning}},
        {"other universe", "u = get_dmxout(3)", "u = get_dmxout(3)", {getDmxoutWarning}},
        {"DMXOUT", "x = DMXOUT[5]", "x = DMXOUT[5]", {dmxoutWarning}},
        {"park", "park(1, 2, 3)", "park(1, 2, 3)", {parkWarning}},
        // The park pattern matches inside unpark too; the unpark pattern wants two arguments.
        {"unpark with three arguments", "unpark(1, 2, 3)", "unpark(1, 2, 3)", {parkWarning}},
        {"unpark", "unpark(1, 2)", "unpark(1, 2)", {unparkWarning}},
        {"in rule order",
         "park(a, b, c)\nx = DMXOUT[1]\nget_dmxout(1)",
         "park(a, b, c)\nx = DMXOUT[1]\nget_dmxout(1)",
         {getDmxoutWarning, dmxoutWarning, parkWarning}},
    });
}

// A leftover line is written per name, with the line of each use still in version-1 form; a name
// after ':', '.' or a name character is not reported, although the call rules do rewrite
// "xstart_timeline(1)".
TEST(LuaScriptRewriter, CallsWhoseArgumentsDoNotFitStayAndAreReported)
{
    expectGolden({
        {"decimal", "set_intensity(1, 0.5)", "set_intensity(1, 0.5)", {leftover("set_intensity")}},
        {"negative", "set_red(1, -1)", "set_red(1, -1)", {leftover("set_red")}},
        {"blanks inside",
         "start_timeline( 3 )",
         "start_timeline( 3 )",
         {leftover("start_timeline")}},
        {"field", "start_timeline(t.id)", "start_timeline(t.id)", {leftover("start_timeline")}},
        {"no blank after the comma",
         "stop_timeline(2,10)",
         "stop_timeline(2,10)",
         {leftover("stop_timeline")}},
        {"blank before the parenthesis",
         "halt_timeline (1)",
         "halt_timeline (1)",
         {leftover("halt_timeline")}},
        {"expression",
         "resume_timeline(a + 1)",
         "resume_timeline(a + 1)",
         {leftover("resume_timeline")}},
        {"string", "clear_fixture(\"x\")", "clear_fixture(\"x\")", {leftover("clear_fixture")}},
        {"method call",
         "is_timeline_running(o:get(1))",
         "is_timeline_running(o:get(1))",
         {leftover("is_timeline_running")}},
        {"deep nesting",
         "is_timeline_onstage(f(g(x)))",
         "is_timeline_onstage(f(g(x)))",
         {leftover("is_timeline_onstage")}},
        {"too many arguments",
         "set_blue(1, 2, 3, 4)",
         "set_blue(1, 2, 3, 4)",
         {leftover("set_blue")}},
        {"six arguments",
         "set_timedcode_source(1, 2, 3, 4, 5, 6)",
         "set_timedcode_source(1, 2, 3, 4, 5, 6)",
         {leftover("set_timedcode_source")}},
        {"no argument", "set_green()", "set_green()", {leftover("set_green")}},
        {"spaced controller number",
         "n = get_controller_number( )",
         "n = get_controller_number( )",
         {leftover("get_controller_number")}},
        {"index expression",
         "x = digital[i + 1]\ny = DMXIN[t[1]]",
         "x = digital[i + 1]\ny = DMXIN[t[1]]",
         {leftover("digital"), leftover("DMXIN", "line 2")}},
        {"remote input expression", "x = qen[i+1]", "x = qen[i+1]", {leftover("qen")}},
        {"variable expression",
         "x = variable[n - 1]",
         "x = variable[n - 1]",
         {leftover("variable")}},
        // One line per name with the lines of its uses.
        {"several lines",
         "start_timeline(1)\nstart_timeline(a.b)\n\nset_red(1, 0.5)\nstart_timeline(x[1])",
         "get_timeline(1):start()\nstart_timeline(a.b)\n\nset_red(1, 0.5)\nstart_timeline(x[1])",
         {leftover("start_timeline", "lines 2, 5"), leftover("set_red", "line 4")}},
        {"two on one line",
         "set_red(a, 0.1) set_red(b, 0.2)",
         "set_red(a, 0.1) set_red(b, 0.2)",
         {leftover("set_red", "lines 1, 1")}},
        // The version-2 forms and other names are not version-1 calls.
        {"version-2 forms",
         "o:set_intensity(1)\nt.start_timeline(a.b)\nmy_set_red(1, 0.5)\nx = get_input(1)",
         "o:set_intensity(1)\nt.start_timeline(a.b)\nmy_set_red(1, 0.5)\nx = get_input(1)",
         {}},
    });
}

TEST(LuaScriptRewriter, ManyUsesOfOneNameGiveOneLineWithTheFirstTenLines)
{
    QString script;
    for (int i = 0; i < 25; ++i)
        script += QStringLiteral("set_intensity(%1, 0.5)\n").arg(i);
    const QString original = script;
    LogCapture log;
    ConverterHelper::convertZithLuaScript(script);
    EXPECT_EQ(original, script);
    EXPECT_EQ(
        QStringList{leftover("set_intensity", "lines 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 15 more")},
        log.errorPaneLines());
}

// Every rule kind meets in one script; only set_intensity remains, because variable[1] becomes
// get_trigger_variable(1) after the call rules have run, and get_trigger_variable(1) cannot be
// rewritten.
TEST(LuaScriptRewriter, AWholeScriptIsRewrittenInOnePass)
{
    expectGolden({
        {"script",
         "-- evening show, from sunset\n"
         "if digital[3] and realtime.hour > 18 then\n"
         "  start_timeline(5)\n"
         "  set_intensity(12, variable[1])\n"
         "  stop_timeline(6, 20)\n"
         "elseif is_timeline_running(5) then\n"
         "  stop_all()\n"
         "  clear_fixture(12, 10)\n"
         "end\n",
         "-- evening show, from time.get_sunset()\n"
         "if get_input(3) and time.get_current_time().hour > 18 then\n"
         "  get_timeline(5):start()\n"
         "  set_intensity(12, get_trigger_variable(1))\n"
         "  get_timeline(6):stop(20)\n"
         "elseif get_timeline(5).is_running then\n"
         "  stop_all_timelines()\n"
         "  get_fixture_override(12):clear()\n"
         "end\n",
         {leftover("set_intensity", "line 4")}},
    });
}

TEST(LuaScriptRewriter, MatchesThatMeetAreReplacedOneAfterTheOther)
{
    // Each match's old text is replaced wherever it stands when its turn comes, also inside
    // another match or inside a text an earlier match put there.
    expectGolden({
        {"a call nested in an earlier one",
         "start_timeline(xstart_timeline(1))\nstart_timeline(1)",
         "get_timeline(xget_timeline(1):start()):start()\nget_timeline(1):start()",
         {}},
        {"a call nested in a later one",
         "start_timeline(1)\nstart_timeline(xstart_timeline(1))",
         "get_timeline(1):start()\nstart_timeline(xget_timeline(1):start())",
         {leftover("start_timeline", "line 2")}},
        {"an input read completes a later match",
         "digital[digital[1]]\ny = digital[get_input(1)]",
         "get_input(get_input(1))\ny = get_input(get_input(1))",
         {}},
        {"a KiNET universe completes a repeated match",
         "get_dmxout(get_dmxout(get_kinet_universe(1, 2)))\n"
         "get_dmxout(get_kinet_universe(1, 2))",
         "get_kinet_universe(1, 2)\nget_kinet_universe(1, 2)",
         {getDmxoutWarning, getDmxoutWarning, getDmxoutWarning}},
        {"a KiNET universe completes no other match",
         "get_dmxout(get_dmxout(get_kinet_universe(1, 2)))",
         "get_dmxout(get_kinet_universe(1, 2))",
         {getDmxoutWarning, getDmxoutWarning}},
    });
}

// The rules as written, one match at a time, each old text replaced with QString::replace
// wherever it stands: what the rewriter must give, however it gets there. Gives the
// rewritten script and the lines of the warning rules.
QString fillIn(const char *text, const QRegularExpressionMatch &match)
{
    // Replaces each {name} placeholder with what the group of that name captured; a template
    // holding {num}, with num captured as 3, gets 3 in that place.
    QString filled = QLatin1String(text);
    for (const QString &name : match.regularExpression().namedCaptureGroups()) {
        // Group 0 and unnamed groups show up as empty names and are skipped.
        if (!name.isEmpty())
            filled.replace(QLatin1Char('{') + name + QLatin1Char('}'), match.captured(name));
    }
    return filled;
}

// The pattern of each rule, as its kind writes it; none for text rules.
const std::vector<QRegularExpression> &rulePatterns()
{
    using LuaScriptRewriter::RuleKind;
    // Built once and indexed like the rules, so rewrittenOneByOne can take pattern i for rule i;
    // text rules get an empty pattern only to keep that alignment.
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> compiled;
        for (std::size_t i = 0; i < LuaScriptRewriter::ruleCount; ++i) {
            const LuaScriptRewriter::Rule &rule = LuaScriptRewriter::rules[i];
            switch (rule.kind) {
            case RuleKind::Word:
                // The suffix group captures the '.', whitespace or end that must follow the name,
                // so that the replacement can put it back.
                compiled.emplace_back(QLatin1String(rule.from)
                                      + QStringLiteral(R"((?<suffix>\.|\s|$))"));
                break;
            case RuleKind::Call:
                compiled.emplace_back(LuaScriptRewriter::callPattern(rule.from));
                break;
            case RuleKind::Text: compiled.emplace_back(); break;
            case RuleKind::Warning: compiled.emplace_back(QLatin1String(rule.from)); break;
            }
        }
        return compiled;
    }();
    return patterns;
}

// Runs every rule in table order over a copy of the script and gives the rewritten text;
// warning-rule texts are appended to warnings, one per match.
QString rewrittenOneByOne(QString script, QStringList &warnings)
{
    using LuaScriptRewriter::RuleKind;
    for (std::size_t i = 0; i < LuaScriptRewriter::ruleCount; ++i) {
        const LuaScriptRewriter::Rule &rule = LuaScriptRewriter::rules[i];
        const QRegularExpression &pattern = rulePatterns()[i];
        switch (rule.kind) {
        case RuleKind::Word: {
            const QString to = QLatin1String(rule.to);
            // The search restarts just after the inserted text, so a replacement is never scanned
            // again, yet the kept suffix can still sit before the next name.
            int position = 0;
            for (QRegularExpressionMatch match = pattern.match(script, position); match.hasMatch();
                 match = pattern.match(script, position)) {
                // The match was taken on the text before this replace, but its start still holds
                // because nothing ahead of it changes.
                script.replace(match.capturedStart(), match.capturedLength(),
                               to + match.captured(QStringLiteral("suffix")));
                position = match.capturedStart() + to.size();
            }
            break;
        }
        case RuleKind::Call: {
            // All matches are taken from the script as it stands before this rule, then each old
            // text is replaced wherever it stands, so an earlier replacement can remove or
            // complete a later match's text.
            std::vector<QRegularExpressionMatch> matches;
            for (auto it = pattern.globalMatch(script); it.hasNext();)
                matches.push_back(it.next());
            for (const QRegularExpressionMatch &match : matches)
                script.replace(fillIn(rule.from, match), fillIn(rule.to, match));
            break;
        }
        case RuleKind::Text:
            // A plain replace with no boundaries, which is why "stop_all_x" becomes
            // "stop_all_timelines_x".
            script.replace(QLatin1String(rule.from), QLatin1String(rule.to));
            break;
        case RuleKind::Warning:
            // Warning rules leave the script as it is; each non-overlapping match adds one copy of
            // the rule's text.
            for (auto it = pattern.globalMatch(script); it.hasNext(); it.next())
                warnings << QLatin1String(rule.to);
            break;
        }
    }
    return script;
}

// Only the warning-rule lines are compared, because the model does not build the leftover lines;
// those are pinned by the golden tables.
void expectAsOneByOne(const QString &script)
{
    QStringList expectedWarnings;
    const QString expected = rewrittenOneByOne(script, expectedWarnings);
    QString rewritten = script;
    LogCapture log;
    ConverterHelper::convertZithLuaScript(rewritten);
    EXPECT_EQ(expected, rewritten) << script.toStdString();
    QStringList warnings = log.errorPaneLines();
    // Keeps the lines containing "function because", which all four warning texts hold and
    // leftover lines lack.
    warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                  [](const QString &line) {
                                      return !line.contains(QStringLiteral("function because"));
                                  }),
                   warnings.end());
    EXPECT_EQ(expectedWarnings, warnings) << script.toStdString();
}

TEST(LuaScriptRewriter, GivesWhatReplacingOneMatchAfterAnotherGives)
{
    // The scripts the tables above pin, and the ones whose matches meet.
    const char *const scripts[] = {
        "x = realtime b = realtime\nmyrealtime -- on at sunset\n",
        "start_timeline(1)\nif x then start_timeline(1) end xstart_timeline(1)",
        "start_timeline(digital[1]) set_intensity(1, DMXIN[c]) set_red(variable[2], 255)",
        "start_timeline(qen[1]) stop_all_x = clear_all() jkw:set_LED(1, 2)",
        "a = get_dmxout(get_kinet_universe(1, 2))\nb = get_dmxout(get_kinet_universe(1, 2))",
        "park(a, b, c)\nx = DMXOUT[1]\nget_dmxout(1) unpark(1, 2, 3) unpark(1, 2)",
        "set_timedcode_source(1, 2) set_timedcode_source(1, 2, 3) "
        "set_timedcode_source(1, 2, 3, 4) set_timedcode_source(1, 2, 3, 4, 5)",
        "-- evening show, from sunset\nif digital[3] and realtime.hour > 18 then\n"
        "  start_timeline(5)\n  set_intensity(12, variable[1])\n  stop_timeline(6, 20)\n"
        "elseif is_timeline_running(5) then\n  stop_all()\n  clear_fixture(12, 10)\nend\n",
        "start_timeline(xstart_timeline(1))\nstart_timeline(1)",
        "start_timeline(1)\nstart_timeline(xstart_timeline(1))",
        "digital[digital[1]]\ny = digital[get_input(1)]",
        "variable[variable[1]] variable[xget_trigger_variable(1)]",
        "get_dmxout(get_dmxout(get_kinet_universe(1, 2)))\nget_dmxout(get_kinet_universe(1, 2))",
        "set_intensity(set_intensity(1), 2) set_intensity(1, 2)",
    };
    // Each script is run on its own through the rewriter and through the model.
    for (const char *script : scripts)
        expectAsOneByOne(QString::fromUtf8(script));
}

TEST(LuaScriptRewriter, GivesWhatReplacingOneMatchAfterAnotherGivesOnGeneratedScripts)
{
    // Scripts strung together from the pieces of the rules' texts, so that matches often
    // nest, touch or are completed by another's replacement.
    const char *const pieces[] = {
        "start_timeline(",
        "stop_timeline(",
        "get_timeline(",
        "digital[",
        "get_input(",
        "variable[",
        "get_trigger_variable(",
        "get_dmxout(",
        "get_kinet_universe(",
        "qen[",
        "set_intensity(",
        "get_fixture_override(",
        "1",
        "x",
        "2",
        ")",
        "]",
        "(",
        ", ",
        " ",
        "\n",
        "realtime",
        ".",
        "stop_all",
        "clear_fixture(",
        "start_timeline(1)",
        "digital[1]",
        "get_input(1)",
        "variable[x]",
        "get_kinet_universe(1, 2)",
        "set_intensity(1, 2)",
    };
    // A fixed seed gives the same 3000 scripts on every run, so a failure can be repeated; each
    // script has 1 to 16 pieces.
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits of this linear congruential step are used, since its low bits repeat
        // after short periods.
        return (seed >> 16) % below;
    };
    for (int script = 0; script < 3000; ++script) {
        QString text;
        const std::uint32_t count = 1 + next(16);
        for (std::uint32_t i = 0; i < count; ++i)
            text += QLatin1String(pieces[next(std::size(pieces))]);
        expectAsOneByOne(text);
    }
}

// Pins the table that the model indexes: 42 rules, with W for word, C for call, T for text and !
// for warning.
TEST(LuaScriptRewriter, RulesRunInTheirOrderWithThePatternsOfTheirTemplates)
{
    using LuaScriptRewriter::RuleKind;
    ASSERT_EQ(42u, LuaScriptRewriter::ruleCount);
    std::string kinds;
    for (std::size_t i = 0; i < LuaScriptRewriter::ruleCount; ++i) {
        switch (LuaScriptRewriter::rules[i].kind) {
        case RuleKind::Word: kinds += 'W'; break;
        case RuleKind::Call: kinds += 'C'; break;
        case RuleKind::Text: kinds += 'T'; break;
        case RuleKind::Warning: kinds += '!'; break;
        }
    }
    EXPECT_EQ("WWWWWWWCCTTCCCCCCCCCCCTCCCCCCCCCCT!C!!!CTC", kinds);
    // callPattern escapes the template's brackets and turns each {name} into a named group that
    // takes a word or word(word).
    EXPECT_EQ(QStringLiteral(R"(start_timeline\((?<num>(\w+|\w+\(\w+\)))\))"),
              LuaScriptRewriter::callPattern(LuaScriptRewriter::rules[11].from));
    EXPECT_EQ(
        QStringLiteral(R"(get_dmxout\(get_kinet_universe\((?<powerSupplyNum>(\w+|\w+\(\w+\))), )"
                       R"((?<portNum>(\w+|\w+\(\w+\)))\)\))"),
        LuaScriptRewriter::callPattern(LuaScriptRewriter::rules[35].from));
    EXPECT_EQ(QStringLiteral(R"(digital\[(?<index>(\w+|\w+\(\w+\)))\])"),
              LuaScriptRewriter::callPattern(LuaScriptRewriter::rules[7].from));
}

} // namespace
