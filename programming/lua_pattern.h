#pragma once

// Lua 5.3's string patterns, matched step by step so that the work of a match can be held to
// a budget. Lua's own string library runs a whole match inside one instruction of its virtual
// machine, out of the instruction budget's reach, and a pattern such as "a-a-a-a-...b" on a
// line of a's backtracks for minutes. The script sandbox therefore gives scripts find, match,
// gmatch and gsub built on this matcher (lua_adapter.cpp), which charges every step to the
// script's budget. Written from the reference manual's description of patterns; the results,
// the captures and the errors of a malformed pattern are those of Lua's own functions.

#include <array>
#include <cstddef>
#include <stdexcept>

namespace LuaPattern {

// Lua's own limits: more captures fail with "too many captures", more nested pattern items
// than this with "pattern too complex".
constexpr int MaxCaptures = 32;
constexpr int MaxNesting = 200;

constexpr std::size_t NoMatch = static_cast<std::size_t>(-1);

// The steps a matcher may take. take() spends some; when they run out it calls the refill,
// which either hands out more (adds to left) or does not return (it raises the caller's
// error).
struct StepAllowance
{
    long *left;
    void (*refill)(void *owner);
    void *owner;

    void take(long steps = 1)
    {
        *left -= steps;
        while (*left < 0)
            refill(owner);
    }
};

// A malformed pattern or a capture used wrongly; what() is Lua's message.
class PatternError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct Capture
{
    enum class Kind { Open, Position, Text };
    std::size_t start = 0; // offset in the subject
    std::size_t length = 0;
    Kind kind = Kind::Open;
};

// One subject and one pattern. The texts must outlive the matcher; neither needs a
// terminating zero (Lua strings may hold zeros).
class Matcher
{
public:
    Matcher(const char *subject, std::size_t subjectLength, const char *pattern,
            std::size_t patternLength, StepAllowance steps);

    // Forgets the captures of an earlier attempt; call before every attempt.
    void reset();
    // Tries the pattern from its offset patternStart (past a leading "^", when that anchors)
    // at subject offset at only; the end of the match, or NoMatch. Throws PatternError.
    std::size_t matchAt(std::size_t at, std::size_t patternStart);

    int captureCount() const { return m_captureCount; }
    // Capture index (from 0) of the last successful attempt. Throws PatternError for an
    // index beyond the captures (index 0 is then the whole match, which the caller supplies)
    // and for a capture that never closed.
    const Capture &capture(int index) const;

private:
    int patternAt(std::size_t p) const;
    int subjectAt(std::size_t s) const;
    std::size_t singleClassEnd(std::size_t p) const;
    bool matchesOne(std::size_t s, std::size_t p, std::size_t classEnd);
    bool setContains(std::size_t open, std::size_t close, int c) const;
    std::size_t matchItems(std::size_t s, std::size_t p);
    std::size_t longestRepeat(std::size_t s, std::size_t p, std::size_t classEnd);
    std::size_t shortestRepeat(std::size_t s, std::size_t p, std::size_t classEnd);
    std::size_t openCapture(std::size_t s, std::size_t p, Capture::Kind kind);
    std::size_t closeCapture(std::size_t s, std::size_t p);
    std::size_t balanced(std::size_t s, std::size_t p);
    std::size_t sameAsCapture(std::size_t s, int digit);

    const unsigned char *m_subject;
    std::size_t m_subjectLength;
    const unsigned char *m_pattern;
    std::size_t m_patternLength;
    StepAllowance m_steps;
    int m_nestingLeft = MaxNesting;
    int m_captureCount = 0;
    std::array<Capture, MaxCaptures> m_captures;
};

// Whether a pattern holds none of the characters that make a pattern more than a plain text,
// so that find may look for it as a plain text.
bool isPlainText(const char *pattern, std::size_t length);

// Whether a character belongs to the class of the letter after "%" ("%a", "%S" and so on); a
// character that names no class stands for itself.
bool inClass(int c, int classLetter);

} // namespace LuaPattern
