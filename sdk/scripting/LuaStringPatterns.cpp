/*
 * Provides string.find, match, gmatch, gsub and rep with pattern matching charged to the virtual
 * machine's instruction budget and with limits on pattern length and recursion depth. The pattern
 * functions fill a MatchState and call match at successive source positions. match counts the
 * depth and hands over to matchItems, which calls match again for repetitions and captures, so a
 * failed branch can be undone and another tried. Captures are recorded as pointers in the shared
 * state and become Lua values only after a match succeeds. Each attempt must start with level and
 * depth at zero.
 */
#include "scripting/LuaStringPatterns.h"

#include "scripting/CLuaVirtualMachine.h"
#include "scripting/LuaApi.h"
#include "scripting/LuaLibraryGuards.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace Kst {

// Everything here may raise a Lua error (a long jump), so the frames hold
// plain data only.
namespace {

constexpr char Escape = '%';
constexpr int MaxCaptures = 32;
// Both markers are negative so that they cannot collide with a real capture length, which is zero
// or more.
constexpr std::ptrdiff_t CaptureUnfinished = -1;
constexpr std::ptrdiff_t CapturePosition = -2;
// Matching steps between two charges to the instruction budget.
constexpr int ChargeStep = 256;

struct Capture
{
    const char* init;
    std::ptrdiff_t length;
};

// Shared by the nested calls of one attempt. level counts the captures opened so far, finished or
// not, and only entries below it are meaningful. steps carries over from one start position to the
// next, so many short attempts still add up to a charge.
struct MatchState
{
    lua_State* state;
    CLuaVirtualMachine* vm;
    const char* sourceInit;
    const char* sourceEnd;
    const char* patternEnd;
    int level;
    int depth;
    int steps;
    Capture capture[MaxCaptures];
};

void initMatch(MatchState& ms, lua_State* state, const char* source, std::size_t sourceLength, const char* pattern,
               std::size_t patternLength)
{
    if (patternLength > static_cast<std::size_t>(LuaStringPatterns::kMaxPatternLength))
        luaL_error(state, "pattern too long");
    ms.state = state;
    ms.vm = CLuaVirtualMachine::fromState(state);
    ms.sourceInit = source;
    ms.sourceEnd = source + sourceLength;
    ms.patternEnd = pattern + patternLength;
    // The capture array stays uninitialized; a level of zero marks all its entries as unused.
    ms.level = 0;
    ms.depth = 0;
    ms.steps = 0;
}

void step(MatchState& ms)
{
    // The first 255 calls only count; the 256th charges 256 instructions at once and starts again
    // from zero.
    if (++ms.steps < ChargeStep)
        return;
    ms.steps = 0;
    // A state without a virtual machine is not charged. A refused charge raises the error, which
    // leaves the whole match by a long jump.
    if (ms.vm && !ms.vm->chargeInstructions(ms.state, ChargeStep))
        luaL_error(ms.state, "%s", CLuaVirtualMachine::InstructionLimitError);
}

// Character classes of the C locale, whatever the process locale.
bool isLower(int c)
{
    return c >= 'a' && c <= 'z';
}
bool isUpper(int c)
{
    return c >= 'A' && c <= 'Z';
}
bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}
bool isAlpha(int c)
{
    return isLower(c) || isUpper(c);
}
bool isSpace(int c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isControl(int c)
{
    return c < 32 || c == 127;
}
bool isPunctuation(int c)
{
    // Bytes from 128 up belong to none of these classes, so only a negated class, a dot, a set or
    // the literal byte can match them.
    return c > 32 && c < 127 && !isAlpha(c) && !isDigit(c);
}
bool isHexDigit(int c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Setting bit 0x20 folds an upper-case class letter to lower case: D (68) becomes d (100), the
// digit test runs, and the last line inverts it, so %D accepts whatever is not a digit. A
// character that names no class is compared unfolded, so %. matches just a dot.
bool matchClass(int c, int classChar)
{
    bool result;
    switch (classChar | 0x20) {
    case 'a':
        result = isAlpha(c);
        break;
    case 'c':
        result = isControl(c);
        break;
    case 'd':
        result = isDigit(c);
        break;
    case 'l':
        result = isLower(c);
        break;
    case 'p':
        result = isPunctuation(c);
        break;
    case 's':
        result = isSpace(c);
        break;
    case 'u':
        result = isUpper(c);
        break;
    case 'w':
        result = isAlpha(c) || isDigit(c);
        break;
    case 'x':
        result = isHexDigit(c);
        break;
    case 'z':
        result = c == 0;
        break;
    default:
        return classChar == c;
    }
    return isUpper(classChar) ? !result : result;
}

// Returns the position after one single-character item, before any repetition suffix: for %d+ that
// is the plus sign, for [a-z]* the star.
const char* classEnd(MatchState& ms, const char* p)
{
    if (p >= ms.patternEnd)
        luaL_error(ms.state, "malformed pattern");
    const char c = *p++;
    if (c == Escape) {
        if (p >= ms.patternEnd)
            luaL_error(ms.state, "malformed pattern (ends with '%%')");
        return p + 1;
    }
    if (c == '[') {
        if (p < ms.patternEnd && *p == '^')
            ++p;
        // The body runs before the first test, so a closing bracket directly after the opening
        // one, or after the caret, is a member of the set: []] holds one bracket. Reaching the end
        // of the pattern goes round once more to raise the error.
        do {
            if (p >= ms.patternEnd)
                luaL_error(ms.state, "malformed pattern (missing ']')");
            // Stepping over the escaped character keeps %] from closing the set.
            if (*(p++) == Escape && p < ms.patternEnd)
                ++p;
        } while (p >= ms.patternEnd || *p != ']');
        return p + 1;
    }
    return p;
}

// p points at '[', classEndPos at its ']'.
bool matchBracketClass(int c, const char* p, const char* classEndPos)
{
    // found is the answer for a character that is in the set. With [^0-9] the caret makes it
    // false, so 5 falls in the range and yields false, while x matches no member and yields the
    // opposite, true.
    bool found = true;
    if (*(p + 1) == '^') {
        found = false;
        ++p;
    }
    while (++p < classEndPos) {
        if (*p == Escape) {
            ++p;
            if (matchClass(c, static_cast<unsigned char>(*p)))
                return found;
        } else if (*(p + 1) == '-' && p + 2 < classEndPos) {
            // A range needs a character after the dash and before the closing bracket. In [a-]
            // that place is the bracket itself, so a and the dash are compared as plain members.
            // After this move p - 2 is the low end and p the high end.
            p += 2;
            if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p))
                return found;
        } else if (static_cast<unsigned char>(*p) == c) {
            return found;
        }
    }
    return !found;
}

bool singleMatch(MatchState& ms, const char* s, const char* p, const char* ep)
{
    step(ms);
    if (s >= ms.sourceEnd)
        return false;
    // The cast keeps bytes from 128 up positive where char is signed; otherwise range and class
    // tests would compare negative numbers.
    const int c = static_cast<unsigned char>(*s);
    switch (*p) {
    case '.':
        return true;
    case Escape:
        return matchClass(c, static_cast<unsigned char>(*(p + 1)));
    case '[':
        return matchBracketClass(c, p, ep - 1);
    default:
        return static_cast<unsigned char>(*p) == c;
    }
}

// Declared ahead because the expansion and capture functions below call it while it reaches them
// through matchItems.
const char* match(MatchState& ms, const char* s, const char* p);

// Here p points at the two delimiters. For %b() on (a(b)) the count goes 1, 2, 1, 0 and the result
// lies just after the sixth character. Testing the closing delimiter first lets a pair of
// identical delimiters end at the next occurrence.
const char* matchBalance(MatchState& ms, const char* s, const char* p)
{
    if (p + 1 >= ms.patternEnd)
        luaL_error(ms.state, "unbalanced pattern");
    if (s >= ms.sourceEnd || *s != *p)
        return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int count = 1;
    while (++s < ms.sourceEnd) {
        step(ms);
        if (*s == close) {
            if (--count == 0)
                return s + 1;
        } else if (*s == open) {
            ++count;
        }
    }
    return nullptr;
}

// Takes as many characters as the item allows, then tries the rest of the pattern from the longest
// run down to none. For a*ab on aaab, i reaches 3, where ab fails against b; at 2 it matches. ep +
// 1 skips the suffix character.
const char* maxExpand(MatchState& ms, const char* s, const char* p, const char* ep)
{
    std::ptrdiff_t i = 0;
    while (singleMatch(ms, s + i, p, ep))
        ++i;
    while (i >= 0) {
        const char* result = match(ms, s + i, ep + 1);
        if (result)
            return result;
        --i;
    }
    return nullptr;
}

// Tries the rest of the pattern before taking each further character, so the shortest run that
// lets the rest match wins.
const char* minExpand(MatchState& ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        const char* result = match(ms, s, ep + 1);
        if (result)
            return result;
        if (!singleMatch(ms, s, p, ep))
            return nullptr;
        ++s;
    }
}

const char* startCapture(MatchState& ms, const char* s, const char* p, std::ptrdiff_t what)
{
    if (ms.level >= MaxCaptures)
        luaL_error(ms.state, "too many captures");
    ms.capture[ms.level].init = s;
    // The marker stands in for the length: endCapture later replaces CaptureUnfinished, while
    // CapturePosition stays for good.
    ms.capture[ms.level].length = what;
    ++ms.level;
    const char* result = match(ms, s, p);
    // Dropping the entry again gives a caller that backtracks the same captures it had before this
    // branch.
    if (!result)
        --ms.level;
    return result;
}

int captureToClose(MatchState& ms)
{
    // Searching from the newest capture closes nested parentheses from the inside: in ((a)b) the
    // first closing one ends entry 1, the second entry 0.
    for (int level = ms.level - 1; level >= 0; --level) {
        if (ms.capture[level].length == CaptureUnfinished)
            return level;
    }
    return luaL_error(ms.state, "invalid pattern capture");
}

const char* endCapture(MatchState& ms, const char* s, const char* p)
{
    const int level = captureToClose(ms);
    ms.capture[level].length = s - ms.capture[level].init;
    const char* result = match(ms, s, p);
    // Reopening the capture lets another branch close it at a different source position.
    if (!result)
        ms.capture[level].length = CaptureUnfinished;
    return result;
}

const char* matchCapture(MatchState& ms, const char* s, int digit)
{
    // Digit 1 refers to entry 0; digit 0 gives -1 and raises the error below.
    const int level = digit - '1';
    if (level < 0 || level >= ms.level || ms.capture[level].length == CaptureUnfinished)
        luaL_error(ms.state, "invalid capture index");
    const std::size_t length = static_cast<std::size_t>(ms.capture[level].length);
    // A position capture has a negative length, so this first test makes a back reference to it
    // fail before the converted length is used.
    if (ms.capture[level].length >= 0 && static_cast<std::size_t>(ms.sourceEnd - s) >= length
        && std::memcmp(ms.capture[level].init, s, length) == 0)
        return s + length;
    return nullptr;
}

// Matches the pattern from p against the source from s and returns the end of the match, or null.
// Items without alternatives advance s and p in this loop rather than by recursion, so a long
// literal pattern adds no depth.
const char* matchItems(MatchState& ms, const char* s, const char* p)
{
    for (;;) {
        step(ms);
        if (p >= ms.patternEnd)
            return s;
        switch (*p) {
        case '(':
            // An empty pair of parentheses records the source position instead of text.
            if (p + 1 < ms.patternEnd && *(p + 1) == ')')
                return startCapture(ms, s, p + 2, CapturePosition);
            return startCapture(ms, s, p + 1, CaptureUnfinished);
        case ')':
            return endCapture(ms, s, p + 1);
        case '$':
            // A dollar sign is an end anchor only as the last pattern character; elsewhere it is
            // matched literally.
            if (p + 1 == ms.patternEnd)
                return s == ms.sourceEnd ? s : nullptr;
            break;
        case Escape:
            if (p + 1 < ms.patternEnd && *(p + 1) == 'b') {
                s = matchBalance(ms, s, p + 2);
                if (!s)
                    return nullptr;
                // Skips the percent sign, the b and the two delimiters.
                p += 4;
                continue;
            }
            if (p + 1 < ms.patternEnd && *(p + 1) == 'f') {
                p += 2;
                if (p >= ms.patternEnd || *p != '[')
                    luaL_error(ms.state, "missing '[' after '%%f' in pattern");
                const char* ep = classEnd(ms, p);
                // Both ends of the source count as a zero byte. With %f[%w] on THE, the position
                // before T has 0 outside the set and T inside it, so the item matches there
                // without consuming anything.
                const int previous = s == ms.sourceInit ? 0 : static_cast<unsigned char>(*(s - 1));
                const int current = s < ms.sourceEnd ? static_cast<unsigned char>(*s) : 0;
                if (matchBracketClass(previous, p, ep - 1) || !matchBracketClass(current, p, ep - 1))
                    return nullptr;
                p = ep;
                continue;
            }
            if (p + 1 < ms.patternEnd && isDigit(static_cast<unsigned char>(*(p + 1)))) {
                s = matchCapture(ms, s, static_cast<unsigned char>(*(p + 1)));
                if (!s)
                    return nullptr;
                p += 2;
                continue;
            }
            break;
        default:
            break;
        }
        const char* ep = classEnd(ms, p);
        // At the end of the pattern the zero byte selects the default case, which matches the item
        // exactly once.
        const char suffix = ep < ms.patternEnd ? *ep : '\0';
        switch (suffix) {
        case '?': {
            if (singleMatch(ms, s, p, ep)) {
                const char* result = match(ms, s + 1, ep + 1);
                if (result)
                    return result;
            }
            // Neither taking the character nor the rest after it worked, or the item did not
            // match, so the loop goes on as if the optional item were absent.
            p = ep + 1;
            continue;
        }
        case '*':
            return maxExpand(ms, s, p, ep);
        case '+':
            // One character is required first; the remainder then behaves like a star.
            return singleMatch(ms, s, p, ep) ? maxExpand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return minExpand(ms, s, p, ep);
        default:
            if (!singleMatch(ms, s, p, ep))
                return nullptr;
            ++s;
            p = ep;
            continue;
        }
    }
}

// Each nested call adds one level, which bounds the use of the C stack. Both success and failure
// return through the decrement; an error skips it, but then the MatchState is abandoned as well.
const char* match(MatchState& ms, const char* s, const char* p)
{
    if (++ms.depth > LuaStringPatterns::kMaxMatchDepth)
        luaL_error(ms.state, "pattern too complex");
    const char* result = matchItems(ms, s, p);
    --ms.depth;
    return result;
}

void pushOneCapture(MatchState& ms, int i, const char* s, const char* e)
{
    // Without captures, index 0 stands for the whole match from s to e, which is what lets %1 in a
    // gsub replacement work for a pattern without parentheses.
    if (i >= ms.level) {
        if (i != 0)
            luaL_error(ms.state, "invalid capture index");
        lua_pushlstring(ms.state, s, static_cast<std::size_t>(e - s));
        return;
    }
    const std::ptrdiff_t length = ms.capture[i].length;
    if (length == CaptureUnfinished)
        luaL_error(ms.state, "unfinished capture");
    // Positions are 1-based in Lua, so a capture at the first source byte pushes 1.
    if (length == CapturePosition)
        lua_pushinteger(ms.state, ms.capture[i].init - ms.sourceInit + 1);
    else
        lua_pushlstring(ms.state, ms.capture[i].init, static_cast<std::size_t>(length));
}

int pushCaptures(MatchState& ms, const char* s, const char* e)
{
    // find passes null for s, so a pattern without captures adds nothing to its two positions; the
    // other callers pass the match and get its full text.
    const int count = (ms.level == 0 && s) ? 1 : ms.level;
    luaL_checkstack(ms.state, count, "too many captures");
    for (int i = 0; i < count; ++i)
        pushOneCapture(ms, i, s, e);
    return count;
}

// A start position relative to a string of `length` bytes, 0-based, clamped.
std::ptrdiff_t startOffset(lua_State* state, int index, std::size_t length)
{
    double position = 1;
    if (!lua_isnoneornil(state, index)) {
        luaL_checknumber(state, index);
        position = LuaLibraryGuards::checkIntegral(state, index, -2147483648.0, 2147483647.0);
    }
    // For a string of 5 bytes, -2 becomes 4 and gives offset 3, -9 becomes -3 and gives 0, and 9
    // gives 5, the end of the string.
    if (position < 0)
        position += static_cast<double>(length) + 1;
    if (position < 1)
        return 0;
    return position > static_cast<double>(length) ? static_cast<std::ptrdiff_t>(length)
                                                  : static_cast<std::ptrdiff_t>(position) - 1;
}

const char* plainFind(const char* source, std::size_t sourceLength, const char* pattern, std::size_t patternLength)
{
    if (patternLength == 0)
        return source;
    if (patternLength > sourceLength)
        return nullptr;
    const char* last = source + (sourceLength - patternLength);
    for (const char* s = source; s <= last; ++s) {
        // Jumps to the next possible first byte. The added 1 includes last itself, the final
        // position where the whole pattern still fits.
        s = static_cast<const char*>(std::memchr(s, *pattern, static_cast<std::size_t>(last - s) + 1));
        if (!s)
            return nullptr;
        if (std::memcmp(s + 1, pattern + 1, patternLength - 1) == 0)
            return s;
    }
    return nullptr;
}

bool hasSpecials(const char* pattern, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        // strchr also finds the terminating zero of its list, so a zero byte in the pattern has to
        // be excluded separately.
        if (std::strchr("^$*+?.([%-", pattern[i]) && pattern[i] != '\0')
            return true;
    }
    return false;
}

int findOrMatch(lua_State* state, bool find)
{
    std::size_t sourceLength = 0;
    std::size_t patternLength = 0;
    const char* source = luaL_checklstring(state, 1, &sourceLength);
    const char* pattern = luaL_checklstring(state, 2, &patternLength);
    const std::ptrdiff_t init = startOffset(state, 3, sourceLength);
    if (find && (lua_toboolean(state, 4) || !hasSpecials(pattern, patternLength))) {
        const char* found = plainFind(source + init, sourceLength - init, pattern, patternLength);
        if (found) {
            // Converts to 1-based, inclusive positions: a 3-byte pattern found at offset 2 answers
            // 3 and 5.
            lua_pushinteger(state, found - source + 1);
            lua_pushinteger(state, found - source + static_cast<std::ptrdiff_t>(patternLength));
            return 2;
        }
        lua_pushnil(state);
        return 1;
    }
    MatchState ms;
    initMatch(ms, state, source, sourceLength, pattern, patternLength);
    const bool anchor = patternLength > 0 && *pattern == '^';
    const char* p = anchor ? pattern + 1 : pattern;
    const char* s = source + init;
    // The loop also tries the position at the very end of the source, where an empty pattern or a
    // lone dollar sign can still match. An anchored pattern gets a single attempt.
    do {
        ms.level = 0;
        ms.depth = 0;
        const char* end = match(ms, s, p);
        if (end) {
            if (find) {
                lua_pushinteger(state, s - source + 1);
                // end is an exclusive 0-based offset, which equals the inclusive 1-based one; an
                // empty match at offset 2 therefore answers 3 and 2.
                lua_pushinteger(state, end - source);
                return pushCaptures(ms, nullptr, nullptr) + 2;
            }
            return pushCaptures(ms, s, end);
        }
    } while (s++ < ms.sourceEnd && !anchor);
    lua_pushnil(state);
    return 1;
}

int stringFind(lua_State* state)
{
    return findOrMatch(state, true);
}

int stringMatch(lua_State* state)
{
    return findOrMatch(state, false);
}

// The closure keeps the source, the pattern and the offset of the next attempt as its upvalues.
// The pattern goes to match whole, so a leading caret is an ordinary character here.
int gmatchStep(lua_State* state)
{
    std::size_t sourceLength = 0;
    std::size_t patternLength = 0;
    const char* source = lua_tolstring(state, lua_upvalueindex(1), &sourceLength);
    const char* pattern = lua_tolstring(state, lua_upvalueindex(2), &patternLength);
    MatchState ms;
    initMatch(ms, state, source, sourceLength, pattern, patternLength);
    const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(lua_tonumber(state, lua_upvalueindex(3)));
    for (const char* s = source + start; s <= ms.sourceEnd; ++s) {
        ms.level = 0;
        ms.depth = 0;
        const char* end = match(ms, s, pattern);
        if (end) {
            std::ptrdiff_t next = end - source;
            // An empty match must move on by one byte, or the next call would find it again. With
            // a* on b the offsets run 0, 1, 2; the last lies beyond the end, so the iteration
            // stops.
            if (end == s)
                ++next;
            lua_pushnumber(state, static_cast<lua_Number>(next));
            lua_replace(state, lua_upvalueindex(3));
            return pushCaptures(ms, s, end);
        }
    }
    return 0;
}

int stringGmatch(lua_State* state)
{
    std::size_t patternLength = 0;
    luaL_checkstring(state, 1);
    luaL_checklstring(state, 2, &patternLength);
    if (patternLength > static_cast<std::size_t>(LuaStringPatterns::kMaxPatternLength))
        luaL_error(state, "pattern too long");
    // Drops extra arguments so that the closure captures exactly the source, the pattern and a
    // start offset of 0. The checks above have already turned numbers into strings.
    lua_settop(state, 2);
    lua_pushnumber(state, 0);
    lua_pushcclosure(state, gmatchStep, 3);
    return 1;
}

// Expands the replacement string: %0 gives the whole match, %1 to %9 a capture, and a percent sign
// before any other character gives that character. With captures key and val, %2-%1 yields
// val-key.
void addReplacementText(MatchState& ms, luaL_Buffer* buffer, const char* s, const char* e)
{
    std::size_t length = 0;
    const char* replacement = lua_tolstring(ms.state, 3, &length);
    for (std::size_t i = 0; i < length; ++i) {
        step(ms);
        if (replacement[i] != Escape) {
            luaL_addchar(buffer, replacement[i]);
            continue;
        }
        if (++i >= length)
            luaL_error(ms.state, "invalid use of '%%' in replacement string");
        const int c = static_cast<unsigned char>(replacement[i]);
        if (!isDigit(c)) {
            luaL_addchar(buffer, replacement[i]);
        } else if (c == '0') {
            luaL_addlstring(buffer, s, static_cast<std::size_t>(e - s));
        } else {
            pushOneCapture(ms, c - '1', s, e);
            luaL_addvalue(buffer);
        }
    }
}

void addReplacement(MatchState& ms, luaL_Buffer* buffer, const char* s, const char* e)
{
    lua_State* state = ms.state;
    switch (lua_type(state, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        addReplacementText(ms, buffer, s, e);
        return;
    case LUA_TFUNCTION: {
        // Argument 3 is addressed by absolute index because the buffer may keep pieces of its text
        // on the stack, which moves the top.
        lua_pushvalue(state, 3);
        const int count = pushCaptures(ms, s, e);
        lua_call(state, count, 1);
        break;
    }
    default:
        // A table is looked up by the first capture, or by the whole match if there is none.
        pushOneCapture(ms, 0, s, e);
        lua_gettable(state, 3);
        break;
    }
    // A nil or false result keeps the matched text unchanged, though stringGsub has already
    // counted the match.
    if (!lua_toboolean(state, -1)) {
        lua_pop(state, 1);
        lua_pushlstring(state, s, static_cast<std::size_t>(e - s));
    } else if (!lua_isstring(state, -1)) {
        luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
    }
    luaL_addvalue(buffer);
}

int stringGsub(lua_State* state)
{
    std::size_t sourceLength = 0;
    std::size_t patternLength = 0;
    const char* source = luaL_checklstring(state, 1, &sourceLength);
    const char* pattern = luaL_checklstring(state, 2, &patternLength);
    const int replacementType = lua_type(state, 3);
    luaL_argcheck(state,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING || replacementType == LUA_TFUNCTION
                      || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    // More matches than this cannot occur: one at each byte and one at the end.
    double maxReplacements = static_cast<double>(sourceLength) + 1;
    if (!lua_isnoneornil(state, 4)) {
        luaL_checknumber(state, 4);
        maxReplacements = LuaLibraryGuards::checkIntegral(state, 4, -2147483648.0, 2147483647.0);
    }
    MatchState ms;
    initMatch(ms, state, source, sourceLength, pattern, patternLength);
    const bool anchor = patternLength > 0 && *pattern == '^';
    const char* p = anchor ? pattern + 1 : pattern;
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    double count = 0;
    const char* s = source;
    // An empty match adds its replacement and then copies one byte to move on, so replacing the
    // empty pattern in ab with a dash gives -a-b- and a count of 3. A limit of zero or less skips
    // the loop.
    while (count < maxReplacements) {
        ms.level = 0;
        ms.depth = 0;
        const char* end = match(ms, s, p);
        if (end) {
            ++count;
            addReplacement(ms, &buffer, s, end);
        }
        if (end && end > s)
            s = end;
        else if (s < ms.sourceEnd)
            luaL_addchar(&buffer, *s++);
        else
            break;
        if (anchor)
            break;
    }
    // Copies what remains after the replacement limit or an anchored attempt ended the loop.
    luaL_addlstring(&buffer, s, static_cast<std::size_t>(ms.sourceEnd - s));
    luaL_pushresult(&buffer);
    lua_pushnumber(state, count);
    return 2;
}

// string.rep: the size is known before any work, so a result beyond the
// memory limit fails at once and is built with block copies otherwise.
int stringRep(lua_State* state)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    luaL_checknumber(state, 2);
    // The infinite bounds let any value but NaN through; the call serves mainly to drop the
    // fraction.
    const double count = LuaLibraryGuards::checkIntegral(state, 2, -HUGE_VAL, HUGE_VAL);
    if (count <= 0 || length == 0) {
        lua_pushliteral(state, "");
        return 1;
    }
    CLuaVirtualMachine* vm = CLuaVirtualMachine::fromState(state);
    const double limit = vm ? static_cast<double>(vm->getMemoryLimit()) : 2147483647.0;
    // Multiplying as doubles means a huge or infinite count compares as too large instead of
    // wrapping, and the integer product below is formed only after this test.
    if (count * static_cast<double>(length) > limit)
        luaL_error(state, "%s", CLuaVirtualMachine::MemoryLimitError);
    const std::size_t total = static_cast<std::size_t>(count) * length;
    // The scratch block belongs to the Lua collector, so an error raised while the result string
    // is created does not leak it.
    char* result = static_cast<char*>(lua_newuserdata(state, total));
    for (std::size_t offset = 0; offset < total; offset += length)
        std::memcpy(result + offset, text, length);
    lua_pushlstring(state, result, total);
    return 1;
}

} // namespace

// Expects the string library table on top of the stack and leaves it there, overwriting the
// entries of the same names.
void LuaStringPatterns::install(lua_State* state)
{
    static const luaL_Reg functions[] = {
        {"find", stringFind}, {"match", stringMatch}, {"gmatch", stringGmatch},
        {"gsub", stringGsub}, {"rep", stringRep},
    };
    for (const luaL_Reg& function : functions) {
        lua_pushcfunction(state, function.func);
        lua_setfield(state, -2, function.name);
    }
}

} // namespace Kst
