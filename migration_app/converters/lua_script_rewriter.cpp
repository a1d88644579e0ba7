#include "migration_app/converters/lua_script_rewriter.h"

#include "frelm_core/logging.h"
#include "migration_app/converters/converter_helper.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStringMatcher>

#include <vector>

namespace LuaScriptRewriter {

// clang-format off
const Rule rules[] = {
    {RuleKind::Word, "realtime", "time.get_current_time()"},
    {RuleKind::Word, "sunrise", "time.get_sunrise()"},
    {RuleKind::Word, "sunset", "time.get_sunset()"},
    {RuleKind::Word, "civil_dawn", "time.get_civil_dawn()"},
    {RuleKind::Word, "civil_dusk", "time.get_civil_dusk()"},
    {RuleKind::Word, "nautical_dawn", "time.get_nautical_dawn()"},
    {RuleKind::Word, "nautical_dusk", "time.get_nautical_dusk()"},
    // Before the other calls, so that an input read as an argument fits their arguments.
    {RuleKind::Call, "digital[{index}]", "get_input({index})"},
    {RuleKind::Call, "DMXIN[{channel}]", "get_dmx_input({channel})"},
    {RuleKind::Text, "get_controller_number()", "get_current_controller().number"},
    {RuleKind::Text, "set_timecode_source_enabled", "set_timecode_bus_enabled"},
    {RuleKind::Call, "start_timeline({num})", "get_timeline({num}):start()"},
    {RuleKind::Call, "stop_timeline({num})", "get_timeline({num}):stop()"},
    {RuleKind::Call, "stop_timeline({num}, {time})", "get_timeline({num}):stop({time})"},
    {RuleKind::Call, "halt_timeline({num})", "get_timeline({num}):pause()"},
    {RuleKind::Call, "resume_timeline({num})", "get_timeline({num}):resume()"},
    {RuleKind::Call, "set_timedcode_source({num}, {source})",
     "get_timeline({num}):set_timedcode_source({source})"},
    {RuleKind::Call, "set_timedcode_source({num}, {source}, {offset})",
     "get_timeline({num}):set_timedcode_source({source}, {offset})"},
    {RuleKind::Call, "set_timedcode_source({num}, {source}, {band}, {channel})",
     "get_timeline({num}):set_audio_source({source}, {band}, {channel})"},
    {RuleKind::Call, "set_timedcode_source({num}, {source}, {band}, {channel}, {peak})",
     "get_timeline({num}):set_audio_source({source}, {band}, {channel}, {peak})"},
    {RuleKind::Call, "is_timeline_running({num})", "get_timeline({num}).is_running"},
    {RuleKind::Call, "is_timeline_onstage({num})", "get_timeline({num}).is_onstage"},
    {RuleKind::Text, "stop_all", "stop_all_timelines"},
    {RuleKind::Call, "set_intensity({fixture}, {value})",
     "get_fixture_override({fixture}):set_intensity({value})"},
    {RuleKind::Call, "set_intensity({fixture}, {value}, {time})",
     "get_fixture_override({fixture}):set_intensity({value}, {time})"},
    {RuleKind::Call, "set_red({fixture}, {value})",
     "get_fixture_override({fixture}):set_red({value})"},
    {RuleKind::Call, "set_red({fixture}, {value}, {time})",
     "get_fixture_override({fixture}):set_red({value}, {time})"},
    {RuleKind::Call, "set_green({fixture}, {value})",
     "get_fixture_override({fixture}):set_green({value})"},
    {RuleKind::Call, "set_green({fixture}, {value}, {time})",
     "get_fixture_override({fixture}):set_green({value}, {time})"},
    {RuleKind::Call, "set_blue({fixture}, {value})",
     "get_fixture_override({fixture}):set_blue({value})"},
    {RuleKind::Call, "set_blue({fixture}, {value}, {time})",
     "get_fixture_override({fixture}):set_blue({value}, {time})"},
    {RuleKind::Call, "clear_fixture({fixture})", "get_fixture_override({fixture}):clear()"},
    // A version-2 override clears at once.
    {RuleKind::Call, "clear_fixture({fixture}, {time})", "get_fixture_override({fixture}):clear()"},
    {RuleKind::Text, "clear_all", "clear_all_overrides"},
    // Universes are numbered differently in version 2: these are reported, not rewritten,
    // apart from the one form of get_dmxout that names a KiNET universe.
    {RuleKind::Warning, "get_dmxout",
     "Unable to convert \"get_dmxout\" function because definition of universes has changed "
     "in v2, please consult lua script docs"},
    {RuleKind::Call, "get_dmxout(get_kinet_universe({powerSupplyNum}, {portNum}))",
     "get_kinet_universe({powerSupplyNum}, {portNum})"},
    {RuleKind::Warning, "DMXOUT",
     "Unable to convert \"DMXOUT\" function because definition of universes has changed in "
     "v2, please consult lua script docs"},
    {RuleKind::Warning, R"(park\((\w+|\w+\(\w+\)), (\w+|\w+\(\w+\)), (\w+|\w+\(\w+\))\))",
     "Not possible to convert \"park\" function because definition of universes has changed "
     "in v2, please consult lua script docs"},
    {RuleKind::Warning, R"(unpark\((\w+|\w+\(\w+\)), (\w+|\w+\(\w+\))\))",
     "Not possible to convert \"unpark\" function because definition of universes has "
     "changed in v2, please consult lua script docs"},
    // After the other calls, so that the call around such an argument stays as it was.
    {RuleKind::Call, "qen[{input}]", "qen:get_input({input})"},
    {RuleKind::Text, "jkw:set_LED", "jkw:set_led"},
    {RuleKind::Call, "variable[{index}]", "get_trigger_variable({index})"},
};
// clang-format on
const std::size_t ruleCount = sizeof(rules) / sizeof(rules[0]);

namespace {

// One argument: a name or number, or a name applied to one of those.
const char argumentPattern[] = R"((\w+|\w+\(\w+\)))";

// The version-1 names that a rewritten script must no longer use as the version-1 script
// interface did: when one is still there, a rule could not rewrite it (its arguments did not
// fit, or it was written in another way) and the script would fail in version 2. Their
// version-2 forms are methods or fields (":", ".") or parts of longer names, which the check
// leaves alone. get_dmxout, DMXOUT, park and unpark are reported by their own rules.
enum class Use { Call, Index, Global };
struct VersionOneName
{
    const char *name;
    Use use;
};
constexpr VersionOneName versionOneNames[] = {
    {"realtime", Use::Global},
    {"sunrise", Use::Global},
    {"sunset", Use::Global},
    {"civil_dawn", Use::Global},
    {"civil_dusk", Use::Global},
    {"nautical_dawn", Use::Global},
    {"nautical_dusk", Use::Global},
    {"digital", Use::Index},
    {"DMXIN", Use::Index},
    {"get_controller_number", Use::Call},
    {"start_timeline", Use::Call},
    {"stop_timeline", Use::Call},
    {"halt_timeline", Use::Call},
    {"resume_timeline", Use::Call},
    {"set_timedcode_source", Use::Call},
    {"is_timeline_running", Use::Call},
    {"is_timeline_onstage", Use::Call},
    {"set_intensity", Use::Call},
    {"set_red", Use::Call},
    {"set_green", Use::Call},
    {"set_blue", Use::Call},
    {"clear_fixture", Use::Call},
    {"qen", Use::Index},
    {"variable", Use::Index},
};

QString leftoverPattern(const VersionOneName &entry)
{
    const QString start = QStringLiteral(R"((?<![\w.:]))") + QLatin1String(entry.name);
    switch (entry.use) {
    case Use::Call: return start + QStringLiteral(R"(\s*\()");
    case Use::Index: return start + QStringLiteral(R"(\s*\[)");
    case Use::Global: break;
    }
    return start + QStringLiteral(R"((?!\w))");
}

struct CompiledRule
{
    const Rule *rule;
    QRegularExpression pattern; // none for text rules
};

struct CompiledLeftover
{
    const char *name;
    QRegularExpression pattern;
};

const std::vector<CompiledRule> &compiledRules()
{
    static const std::vector<CompiledRule> compiled = [] {
        std::vector<CompiledRule> result;
        for (std::size_t i = 0; i < ruleCount; ++i) {
            const Rule &rule = rules[i];
            QString pattern;
            switch (rule.kind) {
            case RuleKind::Word:
                pattern = QLatin1String(rule.from) + QStringLiteral(R"((?<suffix>\.|\s|$))");
                break;
            case RuleKind::Call: pattern = callPattern(rule.from); break;
            case RuleKind::Text: break;
            case RuleKind::Warning: pattern = QLatin1String(rule.from); break;
            }
            result.push_back({&rule, QRegularExpression(pattern)});
        }
        return result;
    }();
    return compiled;
}

const std::vector<CompiledLeftover> &compiledLeftovers()
{
    static const std::vector<CompiledLeftover> compiled = [] {
        std::vector<CompiledLeftover> result;
        for (const VersionOneName &entry : versionOneNames)
            result.push_back({entry.name, QRegularExpression(leftoverPattern(entry))});
        return result;
    }();
    return compiled;
}

// The template with each {name} replaced by the text the match captured under that name.
QString fillTemplate(const char *text, const QRegularExpressionMatch &match)
{
    QString result;
    const QString pieces = QLatin1String(text);
    int at = 0;
    while (at < pieces.size()) {
        const int open = pieces.indexOf(QLatin1Char('{'), at);
        if (open < 0) {
            result += pieces.midRef(at);
            break;
        }
        const int close = pieces.indexOf(QLatin1Char('}'), open);
        result += pieces.midRef(at, open - at);
        result += match.captured(pieces.mid(open + 1, close - open - 1));
        at = close + 1;
    }
    return result;
}

// The replacement goes in with the character that followed the word; the search goes on at
// that character, so the inserted text is never searched again. The pattern only looks ahead
// and the text from that character on is the script's own, so the matches are those of one
// pass over the script as the rule found it, and the script is rebuilt once.
void replaceWordKeepingSuffix(const QRegularExpression &pattern, QString &script,
                              const QString &replacement)
{
    QRegularExpressionMatchIterator iterator = pattern.globalMatch(script);
    if (!iterator.hasNext())
        return;
    QString rewritten;
    rewritten.reserve(script.size() + script.size() / 2);
    int copied = 0;
    while (iterator.hasNext()) {
        const QRegularExpressionMatch match = iterator.next();
        rewritten += script.midRef(copied, match.capturedStart() - copied);
        rewritten += replacement;
        rewritten += match.capturedRef(QStringLiteral("suffix"));
        copied = match.capturedEnd();
    }
    rewritten += script.midRef(copied);
    script = rewritten;
}

// Every occurrence of the text, left to right, in one pass.
void replaceText(QString &script, const QString &from, const QString &to)
{
    const QStringMatcher matcher(from);
    int found = matcher.indexIn(script);
    if (found < 0)
        return;
    QString rewritten;
    rewritten.reserve(script.size() + script.size() / 2);
    int copied = 0;
    while (found >= 0) {
        rewritten += script.midRef(copied, found - copied);
        rewritten += to;
        copied = found + from.size();
        found = matcher.indexIn(script, copied);
    }
    rewritten += script.midRef(copied);
    script = rewritten;
}

struct CallMatch
{
    int start;
    int end;
    QString newText;
};

// The old template's text before its first placeholder: every old text starts with it.
QString leadingPiece(const char *oldTemplate)
{
    const QString text = QLatin1String(oldTemplate);
    return text.left(text.indexOf(QLatin1Char('{')));
}

// Whether putting each match's new text in its place gives what replacing each match's old
// text wherever it stands, one match after the other, gives. It does unless a match holds
// the start of another old text (a call nested in its own argument), or a new text, with
// what stands before it, could hold or begin an old text (digital[ next to an argument that
// the rule rewrote into a call). Whatever the rule's pattern matches there, or might match
// were the text to go on, counts, so the answer errs on the side of the one-by-one
// replacement.
bool replacementsStayApart(const CompiledRule &compiled, const QString &script,
                           const std::vector<CallMatch> &matches)
{
    const QStringMatcher leading(leadingPiece(compiled.rule->from));
    int previousEnd = 0;
    for (const CallMatch &match : matches) {
        const int inner = leading.indexIn(script, match.start + 1);
        if (inner >= 0 && inner < match.end)
            return false;
        // The text between two matches holds no match of its own, so whatever the pattern
        // finds here begins in the new text or reaches into it.
        const QString around = script.mid(previousEnd, match.start - previousEnd) + match.newText;
        const QRegularExpressionMatch found =
            compiled.pattern.match(around, 0, QRegularExpression::PartialPreferFirstMatch);
        if (found.hasMatch() || found.hasPartialMatch())
            return false;
        previousEnd = match.end;
    }
    return true;
}

// Every match is taken from the script as it was when the rule began; each one's old text is
// then replaced wherever it still stands, so a repeated call is rewritten at its first match.
// Done literally, that searches the whole script once per match. Usually each match is simply
// the one place where its old text stands, and the script is rebuilt in one pass instead.
void applyCallRule(const CompiledRule &compiled, QString &script)
{
    std::vector<QRegularExpressionMatch> found;
    QRegularExpressionMatchIterator iterator = compiled.pattern.globalMatch(script);
    while (iterator.hasNext())
        found.push_back(iterator.next());
    if (found.empty())
        return;

    std::vector<CallMatch> matches;
    matches.reserve(found.size());
    bool inPlace = true;
    for (const QRegularExpressionMatch &match : found) {
        // The old text is the matched text; were it ever not, only the literal way would do.
        inPlace = inPlace && fillTemplate(compiled.rule->from, match) == match.capturedRef(0);
        matches.push_back(
            {match.capturedStart(), match.capturedEnd(), fillTemplate(compiled.rule->to, match)});
    }
    if (inPlace && replacementsStayApart(compiled, script, matches)) {
        QString rewritten;
        rewritten.reserve(script.size() + script.size() / 2);
        int copied = 0;
        for (const CallMatch &match : matches) {
            rewritten += script.midRef(copied, match.start - copied);
            rewritten += match.newText;
            copied = match.end;
        }
        rewritten += script.midRef(copied);
        script = rewritten;
        return;
    }
    for (const QRegularExpressionMatch &match : found)
        script.replace(fillTemplate(compiled.rule->from, match),
                       fillTemplate(compiled.rule->to, match));
}

void reportMatches(const CompiledRule &compiled, const QString &script)
{
    QRegularExpressionMatchIterator iterator = compiled.pattern.globalMatch(script);
    while (iterator.hasNext()) {
        iterator.next();
        Logging::_gLog(LogLevel::Error, "%s", compiled.rule->to);
    }
}

// One line per name, with the lines of its uses, so that a long script with many uses does
// not flood the Errors pane.
void reportLeftovers(const QString &script)
{
    constexpr int listedLines = 10;
    for (const CompiledLeftover &leftover : compiledLeftovers()) {
        QStringList lines;
        int uses = 0;
        int line = 1;
        int counted = 0; // the text before this position is counted in line
        QRegularExpressionMatchIterator iterator = leftover.pattern.globalMatch(script);
        while (iterator.hasNext()) {
            const int start = iterator.next().capturedStart();
            line += script.midRef(counted, start - counted).count(QLatin1Char('\n'));
            counted = start;
            if (++uses <= listedLines)
                lines << QString::number(line);
        }
        if (uses == 0)
            continue;
        QString where = (uses == 1 ? QStringLiteral("line ") : QStringLiteral("lines "))
                        + lines.join(QStringLiteral(", "));
        if (uses > listedLines)
            where += QStringLiteral(" and %1 more").arg(uses - listedLines);
        Logging::_gLog(LogLevel::Error,
                       "Unable to convert \"%s\" at %s of a script, please rewrite it for v2, "
                       "consult lua script docs",
                       leftover.name, where.toUtf8().constData());
    }
}

} // namespace

QString callPattern(const char *oldTemplate)
{
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}");
    QString pattern;
    const QString text = QLatin1String(oldTemplate);
    for (int at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('{')) {
            const int close = text.indexOf(QLatin1Char('}'), at);
            pattern += QStringLiteral("(?<") + text.midRef(at + 1, close - at - 1)
                       + QLatin1Char('>') + QLatin1String(argumentPattern) + QLatin1Char(')');
            at = close;
            continue;
        }
        if (special.contains(c))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    return pattern;
}

void rewrite(QString &script)
{
    for (const CompiledRule &compiled : compiledRules()) {
        const Rule &rule = *compiled.rule;
        switch (rule.kind) {
        case RuleKind::Word:
            replaceWordKeepingSuffix(compiled.pattern, script, QLatin1String(rule.to));
            break;
        case RuleKind::Call: applyCallRule(compiled, script); break;
        case RuleKind::Text:
            replaceText(script, QLatin1String(rule.from), QLatin1String(rule.to));
            break;
        case RuleKind::Warning: reportMatches(compiled, script); break;
        }
    }
    reportLeftovers(script);
}

} // namespace LuaScriptRewriter

void ConverterHelper::convertZithLuaScript(QString &script)
{
    LuaScriptRewriter::rewrite(script);
}
