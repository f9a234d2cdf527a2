/*
 * Turns a display text into a number by looking at its words and endings, from the most specific
 * to the plain number.
 */
#include "DisplayNumber.h"

#include <cstdlib>

namespace {

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

double number(const std::string& text)
{
    // Gives 0 when the text doesn't start with a number.
    return std::strtod(text.c_str(), nullptr);
}

} // namespace

double displayNumber(const std::string& objectName, const std::string& text)
{
    if (text == "On")
        return 1.0;
    if (text == "Off")
        return 0.0;
    // Comes before the unit endings, and a time part without "ms" gives 0.
    if (objectName.find("Delay") != std::string::npos) {
        const std::string time = text.substr(0, text.find('/'));
        return endsWith(time, "ms") ? number(time.substr(0, time.size() - 2)) : 0.0;
    }
    // Must precede the "Hz" test, which "2kHz" would also pass, giving 2 instead of 2000.
    if (endsWith(text, "kHz"))
        return number(text.substr(0, text.size() - 3)) * 1000.0;
    if (endsWith(text, "Hz") || endsWith(text, "dB") || endsWith(text, ":1"))
        return number(text.substr(0, text.size() - 2));
    if (endsWith(text, "%"))
        return number(text.substr(0, text.size() - 1));
    return number(text);
}
