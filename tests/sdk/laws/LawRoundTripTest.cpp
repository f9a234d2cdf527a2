/*
 * Checks that the registered control laws survive being driven and read back. One test pushes
 * extreme numbers, step counts and texts through the int, float and unsigned char laws registered
 * by type. The other walks the laws by name, prints many sample values of each, reads each text
 * back and prints again. Texts that change are collected as samples and compared with the table of
 * known losses in both directions, so a new loss fails and so does a listed loss that no longer
 * occurs.
 */
#include "NamedLawsTestSupport.h"

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Kst;
using namedlaws::consoleFormat;
using namedlaws::NamedLawsTest;

namespace {

// Laws whose display text does not always survive being read back, and why.
const std::map<std::string, std::string> KnownLosses = {
    {"TormelRealTimeClock", "the date text is not read back; the clock is set from a number of seconds"},
    {"TormelPan", "readback truncates toward zero, so a percentage printed with two decimals can come "
                  "back one native unit off"},
    {"TormelGain", "far down the curve (below about -700 dB) one native unit is wider than the 0.01 dB "
                   "printed, and readback truncates"},
    {"TormelFrequency", "native values above about 308000000 have no finite display value and show as inf"},
    {"TormelSpeed", "native values above about 311000000 have no finite display value and show as inf"},
    {"TormelCardInputGain", "display values above the display limit fixed at scale 1 (2147483647) read "
                            "back as the maximum"},
    {"zelHwlQ", "a value just above the bottom prints as the bottom's number, which reads back as the "
                "bottom and so shows the out text"},
    {"zelHwlFrequency", "a value just above the bottom prints as the bottom's number, which reads back as "
                        "the bottom and so shows the out text"},
};

// One failed round trip: the text of the value held and the different text shown after reading
// that first text back. Both are kept so that the failure message can quote them.
struct Sample
{
    std::string law;
    std::string first;
    std::string second;
};

// The helpers are templates on the law's value type, so one sweep serves int, float, unsigned char
// and string laws once the caller has found the type with a cast.
class LawRoundTripTest : public NamedLawsTest
{
protected:
    // Reads a text back the way a state variable does: its enum texts first,
    // then the law's parse, then its range check (limit and validators).
    template <typename T>
    static T readBack(const ControlLaw<T>& law, const std::string& text, const T& lo, const T& hi, bool minOut,
                      bool maxOut)
    {
        // An enum text stands for its index as a display value: the text at index 1 is read as
        // display 1 and goes through fromDisplay like a typed number. The first equal text wins,
        // so a duplicate further on is never reached.
        T value{};
        const auto& enums = law.getEnumStrings();
        bool found = false;
        for (std::size_t i = 0; i < enums.size(); ++i) {
            if (enums[i] == text) {
                value = law.fromDisplay(static_cast<double>(i));
                found = true;
                break;
            }
        }
        if (!found)
            value = law.fromString(text);
        // The limit comes first so that the validators start from a value already brought into the
        // range. Both calls change the value in place, and their results are not needed here.
        law.limit(lo, hi, minOut, maxOut, value);
        law.validate(lo, hi, minOut, maxOut, value);
        return value;
    }

    // Texts are compared rather than native values, because printing rounds. Two native values
    // that print alike count as a match, so a mismatch means that a user would see the text
    // change.
    template <typename T>
    static void sweep(const std::string& name, const ControlLaw<T>& law, std::vector<Sample>& mismatches)
    {
        const T lo = law.minimum();
        const T hi = law.maximum();
        // The samples join both ends of the range with typical display numbers and with positions
        // across the range. Display numbers far outside a law's range are fine, since each sample
        // is limited before it is printed.
        std::vector<T> values = {lo, hi};
        for (double display : {-1000.0, -80.0, -12.5, -1.0, 0.0, 0.004, 0.5, 1.0, 2.5, 10.0, 47.3, 100.0, 440.0, 1000.0,
                               2500.0, 12345.0, 100000.0})
            values.push_back(law.fromDisplay(display));
        for (double position : {0.0, 0.013, 0.25, 0.5, 0.61, 0.9, 1.0})
            values.push_back(law.fromPosition(position, lo, hi, lo));
        // Each sample is tried without out values and then with both. The inner loop works on a
        // copy, so limiting in the first pass does not alter the samples of the second.
        for (bool useOut : {false, true}) {
            for (T value : values) {
                // Only values a state variable could hold: range-checked first.
                law.limit(lo, hi, useOut, useOut, value);
                law.validate(lo, hi, useOut, useOut, value);
                const std::string first = law.toString(value, lo, hi, useOut, useOut, consoleFormat());
                const T back = readBack(law, first, lo, hi, useOut, useOut);
                const std::string second = law.toString(back, lo, hi, useOut, useOut, consoleFormat());
                if (first != second)
                    mismatches.push_back({name, first, second});
            }
        }
    }
};

// Every operation takes any input: NaN, infinities, huge numbers and step
// counts saturate instead of reaching an undefined conversion or a long walk.
template <typename T>
void exercise(const ControlLaw<T>& law)
{
    const T lo = law.minimum();
    const T hi = law.maximum();
    const double inf = std::numeric_limits<double>::infinity();
    // The last two numbers lie just past the 32-bit limits: 4294967296 is one above the largest
    // unsigned word and -2147483649 one below INT_MIN.
    for (double x : {std::nan(""), inf, -inf, 1e300, -1e300, 4294967296.0, -2147483649.0}) {
        T value = law.fromDisplay(x);
        value = law.fromPosition(x, lo, hi, value);
        law.toString(value, lo, hi, true, true, consoleFormat());
        law.toPosition(value, lo, hi);
        // INT_MIN matters on its own because its magnitude does not fit an int, so a law cannot
        // simply negate it. Each count starts from the same value through a fresh copy.
        for (int steps : {INT_MAX, INT_MIN, 1, -1}) {
            T stepped = value;
            law.bump(steps, lo, hi, true, true, stepped);
            law.limit(lo, hi, true, true, stepped);
            law.validate(lo, hi, true, true, stepped);
            // The value was limited with the out values allowed and is now shown without them, so
            // an out value lying outside lo..hi must still print.
            law.toString(stepped, lo, hi, false, false, consoleFormat());
        }
    }
    // No result is checked, only that each call returns. The texts cover no input, non-finite
    // numbers, exponents beyond double, an integer wider than 64 bits, separators without digits
    // and a hex prefix without digits.
    for (const char* text : {"", "nan", "inf", "-inf", "1e999", "-1e999", "99999999999999999999", ":::", "0x"})
        law.fromString(text);
}

TEST_F(LawRoundTripTest, ExtremeInputsStayDefined)
{
    for (const auto& entry : ControlLawRegistry::byType()) {
        ControlLawBase* law = entry.second.get();
        SCOPED_TRACE(entry.first);
        // At most one cast succeeds, as a law has one value type. Laws of other types, such as
        // strings, are passed over in this test.
        if (auto* l = dynamic_cast<ControlLaw<int>*>(law))
            exercise(*l);
        else if (auto* l = dynamic_cast<ControlLaw<float>*>(law))
            exercise(*l);
        else if (auto* l = dynamic_cast<ControlLaw<unsigned char>*>(law))
            exercise(*l);
    }
}

TEST_F(LawRoundTripTest, DisplayTextsReadBackToTheSameText)
{
    std::vector<Sample> mismatches;
    std::size_t swept = 0;
    for (const auto& entry : ControlLawRegistry::byName()) {
        const std::string name = entry.first;
        // rfind with start position 0 can only match at the beginning, so this is a prefix test.
        // It keeps the two families and one extra name and skips whatever else is registered.
        if (name.rfind("Tormel", 0) != 0 && name.rfind("zel", 0) != 0 && name != "Rqm16LevelGain")
            continue;
        ControlLawBase* law = getControlLaw(entry.second);
        // Counted before the casts, so a law of an unknown value type still counts and is reported
        // by the failure in the last branch instead of by a wrong total.
        ++swept;
        if (auto* l = dynamic_cast<ControlLaw<int>*>(law))
            sweep(name, *l, mismatches);
        else if (auto* l = dynamic_cast<ControlLaw<float>*>(law))
            sweep(name, *l, mismatches);
        else if (auto* l = dynamic_cast<ControlLaw<unsigned char>*>(law))
            sweep(name, *l, mismatches);
        else if (auto* l = dynamic_cast<ControlLaw<OxaString>*>(law))
            sweep(name, *l, mismatches);
        else
            ADD_FAILURE() << name << " has a value type the sweep does not know";
    }
    // 56 Tormel ids under 52 names, 27 Zel laws.
    EXPECT_EQ(swept, 52u + 27u);

    // One law can lose many samples. The set reduces them to names, which is what the check of the
    // known losses needs.
    std::set<std::string> lossy;
    for (const Sample& s : mismatches) {
        lossy.insert(s.law);
        if (KnownLosses.count(s.law) == 0)
            ADD_FAILURE() << s.law << ": '" << s.first << "' reads back as '" << s.second << "'";
    }
    // Every listed loss is real, so the list stays honest.
    for (const auto& known : KnownLosses)
        EXPECT_EQ(lossy.count(known.first), 1u) << known.first << " now round-trips";
}

} // namespace
