#pragma once

// The rewriter of version-1 trigger scripts: an ordered list of textual rules that turn the
// version-1 script globals and functions into the objects and methods of the version-2 script
// interface. It does not parse Lua: every rule works on the raw text of the whole script, so
// comments and string literals are rewritten like code. ConverterHelper::convertZithLuaScript
// runs it.

#include <QString>

#include <cstddef>

namespace LuaScriptRewriter {

enum class RuleKind {
    // A version-1 global followed by a point, a blank or the end of the text, also at the end
    // of a longer name; the character after it is kept.
    Word,
    // A call whose arguments are names or numbers (or one name applied to one of those),
    // written as a template: {name} stands for one argument, captured under that name.
    Call,
    // A fixed text replaced wherever it stands.
    Text,
    // A pattern that is reported once per match and left as it is.
    Warning,
};

struct Rule
{
    RuleKind kind;
    const char *from; // the word, the old template, the old text or the pattern
    const char *to;   // the new text, the new template, or the warning's log line
};

// The rules in the order in which they run.
extern const Rule rules[];
extern const std::size_t ruleCount;

// The regular expression of a call rule's old template.
QString callPattern(const char *oldTemplate);

// Applies the rules to the script in place, then reports each version-1 call or global that
// is still in the rewritten script with one level-130 line that names it and its lines.
void rewrite(QString &script);

} // namespace LuaScriptRewriter
