// How the screens' buttons are dressed: images, captions, toggles, colours
// and names picked out of a block's description.

#include "screens/ButtonImageResolver.h"

#include <gtest/gtest.h>

namespace {

// Checks the resolver's lookups, which turn a block or button key into an image path, caption,
// toggle name or colour, and its readers that pick a name out of a block's JSON. The lookups run
// from one table of member function, key and expected answer. An unknown key or unusable JSON is
// expected to give an empty text.
TEST(ButtonImageResolverTest, TablesAnswerWholeKeysExactly)
{
    const ButtonImageResolver resolver;
    const struct
    {
        // A pointer to a const member function lets one loop drive lookups of different kinds, as
        // they share one signature.
        QString (ButtonImageResolver::*lookUp)(const QString&) const;
        const char* key;
        const char* answer;
    } cases[] = {
        {&ButtonImageResolver::imagePath, "zelMoravexOutput:Off", "/images/Home/ICN_OutputMute.png"},
        {&ButtonImageResolver::imagePath, "zelGate", "/images/Home/ICN_Gate.png"},
        {&ButtonImageResolver::imagePath, "zelGate:Off", ""},
        {&ButtonImageResolver::imagePath, "EQ14", "/images/ButtonBG14.png"},
        {&ButtonImageResolver::imagePath, "EQ15", ""},
        {&ButtonImageResolver::imagePath, "EQSub", "/images/ButtonBGS.png"},
        {&ButtonImageResolver::imagePath, "mix", ""},
        {&ButtonImageResolver::buttonText, "out:", " "},
        {&ButtonImageResolver::buttonText, ":", " "},
        {&ButtonImageResolver::buttonText, "out:6", "Output 6"},
        {&ButtonImageResolver::buttonText, "out:7", ""},
        {&ButtonImageResolver::buttonText, "in:PEQ", "Parametric  EQ"},
        {&ButtonImageResolver::buttonText, "mid:SUB", "Sub harmoinc Synth"},
        {&ButtonImageResolver::toggleSVName, "MIX", ""},
        {&ButtonImageResolver::toggleSVName, "Hwl", "Hwl"},
        {&ButtonImageResolver::toggleSVName, "AEQ", "ViraRI"},
        {&ButtonImageResolver::color, "SonabrickMixer", "#1A1A1A"},
        {&ButtonImageResolver::txtColor, "SonabrickMixer", "white"},
        {&ButtonImageResolver::color, "zelMoravexOutput", "#222222"},
        {&ButtonImageResolver::color, "MIX", ""},
        {&ButtonImageResolver::txtColor, "MIX", ""},
    };
    // Qt compares a null and an empty QString as equal, so an expected "" accepts either. Keys
    // must match whole: "zelGate" has an image while "zelGate:Off" has none, and "out:6" has a
    // caption while "out:7" has none.
    for (const auto& c : cases)
        EXPECT_EQ((resolver.*c.lookUp)(c.key), QString::fromLatin1(c.answer)) << c.key;
}

TEST(ButtonImageResolverTest, NamesAreTextsOfTheBlocksAttributes)
{
    const ButtonImageResolver resolver;
    // The name is read from inside the "Attributes" object.
    EXPECT_EQ(resolver.outputName(R"({"Attributes": {"OutputName": "Left Main"}})"), QStringLiteral("Left Main"));
    EXPECT_EQ(resolver.routerName(R"({"Attributes": {"RouteMix": "A+B"}})"), QStringLiteral("A+B"));
    // In turn: a number instead of a text, "Attributes" that is no object, the name outside
    // "Attributes", an array at the top, text that is no JSON, and nothing at all. Each must give
    // an empty name.
    for (const char* json : {R"({"Attributes": {"OutputName": 3}})", R"({"Attributes": "OutputName"})",
                             R"({"OutputName": "Left"})", R"(["Attributes"])", "not json", ""})
        EXPECT_EQ(resolver.outputName(json), QString()) << json;
}

} // namespace
