#include "programming/lua_pattern.h"

#include <cctype>
#include <cstring>
#include <string>

namespace LuaPattern {

namespace {

constexpr int Escape = '%';

} // namespace

bool isPlainText(const char *pattern, std::size_t length)
{
    static const char specials[] = "^$*+?.([%-";
    for (std::size_t i = 0; i < length; ++i) {
        if (pattern[i] != '\0' && std::strchr(specials, pattern[i]))
            return false;
    }
    return true;
}

bool inClass(int c, int classLetter)
{
    // The classes follow the C library's character tests, in the program's locale, as Lua's
    // own do.
    bool member = false;
    switch (std::tolower(classLetter)) {
    case 'a': member = std::isalpha(c) != 0; break;
    case 'c': member = std::iscntrl(c) != 0; break;
    case 'd': member = std::isdigit(c) != 0; break;
    case 'g': member = std::isgraph(c) != 0; break;
    case 'l': member = std::islower(c) != 0; break;
    case 'p': member = std::ispunct(c) != 0; break;
    case 's': member = std::isspace(c) != 0; break;
    case 'u': member = std::isupper(c) != 0; break;
    case 'w': member = std::isalnum(c) != 0; break;
    case 'x': member = std::isxdigit(c) != 0; break;
    case 'z': member = c == 0; break; // the zero byte, kept from older versions
    default: return classLetter == c;
    }
    // An upper-case letter is the complement of its class.
    return std::isupper(classLetter) ? !member : member;
}

Matcher::Matcher(const char *subject, std::size_t subjectLength, const char *pattern,
                 std::size_t patternLength, StepAllowance steps)
    : m_subject(reinterpret_cast<const unsigned char *>(subject)),
      m_subjectLength(subjectLength),
      m_pattern(reinterpret_cast<const unsigned char *>(pattern)),
      m_patternLength(patternLength),
      m_steps(steps)
{}

void Matcher::reset()
{
    m_nestingLeft = MaxNesting;
    m_captureCount = 0;
}

std::size_t Matcher::matchAt(std::size_t at, std::size_t patternStart)
{
    return matchItems(at, patternStart);
}

const Capture &Matcher::capture(int index) const
{
    if (index < 0 || index >= m_captureCount)
        throw PatternError("invalid capture index %" + std::to_string(index + 1));
    if (m_captures[std::size_t(index)].kind == Capture::Kind::Open)
        throw PatternError("unfinished capture");
    return m_captures[std::size_t(index)];
}

// Past the end of the pattern reads as a zero byte, as it does in Lua, whose strings end with
// one: the rules below that look one character ahead rely on it.
int Matcher::patternAt(std::size_t p) const
{
    return p < m_patternLength ? m_pattern[p] : 0;
}

int Matcher::subjectAt(std::size_t s) const
{
    return s < m_subjectLength ? m_subject[s] : 0;
}

// Where the single-character class that starts at p ends: past "%x", past a whole "[...]" set,
// or past the one character.
std::size_t Matcher::singleClassEnd(std::size_t p) const
{
    const int first = patternAt(p);
    ++p;
    if (first == Escape) {
        if (p >= m_patternLength)
            throw PatternError("malformed pattern (ends with '%')");
        return p + 1;
    }
    if (first != '[')
        return p;
    if (patternAt(p) == '^')
        ++p;
    // The set's first character is a member even when it is "]"; an escaped "]" does not
    // close the set either.
    for (;;) {
        if (p >= m_patternLength)
            throw PatternError("malformed pattern (missing ']')");
        const int member = m_pattern[p++];
        if (member == Escape && p < m_patternLength)
            ++p;
        if (patternAt(p) == ']')
            return p + 1;
    }
}

// Whether the subject character at s belongs to the class [p, classEnd).
bool Matcher::matchesOne(std::size_t s, std::size_t p, std::size_t classEnd)
{
    if (s >= m_subjectLength)
        return false;
    m_steps.take();
    const int c = m_subject[s];
    switch (m_pattern[p]) {
    case '.': return true;
    case Escape: return inClass(c, m_pattern[p + 1]);
    case '[': return setContains(p, classEnd - 1, c);
    default: return m_pattern[p] == c;
    }
}

// Whether c belongs to the set between the "[" at open and the "]" at close.
bool Matcher::setContains(std::size_t open, std::size_t close, int c) const
{
    std::size_t p = open + 1;
    bool found = true; // the answer when c is one of the listed characters
    if (m_pattern[p] == '^') {
        found = false;
        ++p;
    }
    for (; p < close; ++p) {
        const int member = m_pattern[p];
        if (member == Escape) {
            ++p;
            if (inClass(c, m_pattern[p]))
                return found;
        } else if (patternAt(p + 1) == '-' && p + 2 < close) {
            // A range; a "-" first or last in the set is itself.
            if (member <= c && c <= m_pattern[p + 2])
                return found;
            p += 2;
        } else if (member == c) {
            return found;
        }
    }
    return !found;
}

std::size_t Matcher::matchItems(std::size_t s, std::size_t p)
{
    if (m_nestingLeft-- == 0)
        throw PatternError("pattern too complex");
    m_steps.take();
    std::size_t result = NoMatch;
    for (;;) {
        if (p == m_patternLength) {
            result = s;
            break;
        }
        const int item = m_pattern[p];
        if (item == '(') {
            result = patternAt(p + 1) == ')' ? openCapture(s, p + 2, Capture::Kind::Position)
                                             : openCapture(s, p + 1, Capture::Kind::Open);
            break;
        }
        if (item == ')') {
            result = closeCapture(s, p + 1);
            break;
        }
        if (item == '$' && p + 1 == m_patternLength) {
            // "$" anchors only as the pattern's last character.
            result = s == m_subjectLength ? s : NoMatch;
            break;
        }
        if (item == Escape) {
            const int kind = patternAt(p + 1);
            if (kind == 'b') {
                s = balanced(s, p + 2);
                if (s == NoMatch)
                    break;
                p += 4;
                continue;
            }
            if (kind == 'f') {
                p += 2;
                if (patternAt(p) != '[')
                    throw PatternError("missing '[' after '%f' in pattern");
                const std::size_t setEnd = singleClassEnd(p);
                // The subject's start and end count as zero bytes.
                const int before = s == 0 ? 0 : m_subject[s - 1];
                const int after = subjectAt(s);
                m_steps.take();
                if (setContains(p, setEnd - 1, before) || !setContains(p, setEnd - 1, after))
                    break;
                p = setEnd;
                continue;
            }
            if (std::isdigit(kind)) {
                s = sameAsCapture(s, kind);
                if (s == NoMatch)
                    break;
                p += 2;
                continue;
            }
        }
        // A single-character class, maybe followed by a repetition.
        const std::size_t classEnd = singleClassEnd(p);
        const int repetition = patternAt(classEnd);
        if (!matchesOne(s, p, classEnd)) {
            if (repetition == '*' || repetition == '?' || repetition == '-') {
                p = classEnd + 1; // none is enough
                continue;
            }
            break;
        }
        if (repetition == '?') {
            const std::size_t withOne = matchItems(s + 1, classEnd + 1);
            if (withOne != NoMatch) {
                result = withOne;
                break;
            }
            p = classEnd + 1;
            continue;
        }
        if (repetition == '+') {
            result = longestRepeat(s + 1, p, classEnd);
            break;
        }
        if (repetition == '*') {
            result = longestRepeat(s, p, classEnd);
            break;
        }
        if (repetition == '-') {
            result = shortestRepeat(s, p, classEnd);
            break;
        }
        ++s;
        p = classEnd;
    }
    ++m_nestingLeft;
    return result;
}

// As many characters of the class from s as there are, then gives them back one at a time
// until the rest of the pattern matches.
std::size_t Matcher::longestRepeat(std::size_t s, std::size_t p, std::size_t classEnd)
{
    std::size_t count = 0;
    while (matchesOne(s + count, p, classEnd))
        ++count;
    for (;;) {
        const std::size_t end = matchItems(s + count, classEnd + 1);
        if (end != NoMatch)
            return end;
        if (count == 0)
            return NoMatch;
        --count;
    }
}

// As few characters of the class as the rest of the pattern allows.
std::size_t Matcher::shortestRepeat(std::size_t s, std::size_t p, std::size_t classEnd)
{
    for (;;) {
        const std::size_t end = matchItems(s, classEnd + 1);
        if (end != NoMatch)
            return end;
        if (!matchesOne(s, p, classEnd))
            return NoMatch;
        ++s;
    }
}

std::size_t Matcher::openCapture(std::size_t s, std::size_t p, Capture::Kind kind)
{
    if (m_captureCount >= MaxCaptures)
        throw PatternError("too many captures");
    Capture &opened = m_captures[std::size_t(m_captureCount)];
    opened.start = s;
    opened.length = 0;
    opened.kind = kind;
    ++m_captureCount;
    const std::size_t end = matchItems(s, p);
    if (end == NoMatch)
        --m_captureCount;
    return end;
}

std::size_t Matcher::closeCapture(std::size_t s, std::size_t p)
{
    // The innermost capture still open.
    int index = m_captureCount - 1;
    while (index >= 0 && m_captures[std::size_t(index)].kind != Capture::Kind::Open)
        --index;
    if (index < 0)
        throw PatternError("invalid pattern capture");
    Capture &closed = m_captures[std::size_t(index)];
    closed.length = s - closed.start;
    closed.kind = Capture::Kind::Text;
    const std::size_t end = matchItems(s, p);
    if (end == NoMatch)
        closed.kind = Capture::Kind::Open;
    return end;
}

// "%bxy" at p - 2: from an x at s to the y that balances it.
std::size_t Matcher::balanced(std::size_t s, std::size_t p)
{
    if (p + 1 >= m_patternLength)
        throw PatternError("malformed pattern (missing arguments to '%b')");
    const int open = m_pattern[p];
    const int close = m_pattern[p + 1];
    if (s >= m_subjectLength || m_subject[s] != open)
        return NoMatch;
    int depth = 1;
    for (std::size_t at = s + 1; at < m_subjectLength; ++at) {
        m_steps.take();
        const int c = m_subject[at];
        if (c == close) {
            if (--depth == 0)
                return at + 1;
        } else if (c == open) {
            ++depth;
        }
    }
    return NoMatch;
}

// "%1" to "%9": the same text as that capture, which must be closed.
std::size_t Matcher::sameAsCapture(std::size_t s, int digit)
{
    const int index = digit - '1';
    if (index < 0 || index >= m_captureCount
        || m_captures[std::size_t(index)].kind == Capture::Kind::Open)
        throw PatternError("invalid capture index %" + std::to_string(index + 1));
    const Capture &earlier = m_captures[std::size_t(index)];
    // A position capture has no text: nothing equals it.
    if (earlier.kind == Capture::Kind::Position || m_subjectLength - s < earlier.length)
        return NoMatch;
    m_steps.take(long(earlier.length));
    if (std::memcmp(m_subject + earlier.start, m_subject + s, earlier.length) != 0)
        return NoMatch;
    return s + earlier.length;
}

} // namespace LuaPattern
