/*
 * Answers button lookups from hash tables that the constructor fills once from the constant arrays
 * and two numbered series. The lookups are plain exact-key reads of those tables, so a new look or
 * caption is a new array row rather than new code. The output and router names do not use the
 * tables: they are parsed from the JSON text on each call. The static path list builds a resolver
 * of its own, so it reports the same paths the lookups answer.
 */
#include "screens/ButtonImageResolver.h"

#include "common/MoravexCommand.h"

#include <QStringList>

#include <json/json.h>

namespace {

// One image with the keys that show it. A row with fewer than five keys is filled up with null
// pointers by aggregate initialisation, but the mixer rows use all five, so a loop must stop at
// the array's bound and not count on a closing null. A sixth key needs a larger array.
struct ImageKeys
{
    const char* path;
    const char* keys[5]; // unused places stay null
};

// Block abbreviations and class names, by the image they show.
const ImageKeys BlockImages[] = {
    {"/images/Home/ICN_Mixer.png", {"MIX", "SonabrickMixer", "MoravexMixer", "zelMoravexMixer", "zelMoravexFixedRouter"}},
    {"/images/Home/ICN_MixerMute.png",
     {"MIX:Off", "SonabrickMixer:Off", "MoravexMixer:Off", "zelMoravexMixer:Off", "zelMoravexFixedRouter:Off"}},
    {"/images/Home/ICN_Hwl.png", {"Hwl", "SonabrickHwl", "MoravexHwl"}},
    {"/images/Home/ICN_GraphicEQ.png", {"GEQ", "SonabrickGEQ", "MoravexGEQ"}},
    {"/images/Home/ICN_SubSynth.png", {"SUB", "MoravexSubHarmonicSynth", "SonabrickSubHarmonicSynth"}},
    {"/images/Home/ICN_AutoEQ.png", {"AEQ", "zelMoraAutoEQPEQ"}},
    {"/images/Home/ICN_Compressor.png", {"CMP", "zelMoraCompressor", "SonabrickCompressor"}},
    {"/images/Home/ICN_Crossover.png", {"1x1", "XOV", "MoravexCrossover", "SonabrickCrossover"}},
    {"/images/Home/ICN_ParaEQ.png", {"PEQ", "SonabrickPEQ", "zelMoraPEQ", "MoravexPEQ"}},
    {"/images/Home/ICN_Limiter.png", {"LMT", "MoravexLimiter", "zelMoraLimiter", "SonabrickLimiter"}},
    {"/images/Home/ICN_AlignmentDelay.png", {"DLY", "SonabrickDelay", "MoravexDelay"}},
    {"/images/Home/ICN_RTAmic.png", {"RTA", "SonabrickRTA", "MoravexRTA", "SonabrickRTApeak"}},
    {"/images/Home/ICN_AGC.png", {"AGC", "zelAGC"}},
    {"/images/Home/ICN_Input.png", {"INR", "zelMoravexInputRouter"}},
    {"/images/Home/ICN_Output.png", {"OUP", "zelMoravexOutput"}},
    {"/images/Home/ICN_OutputMute.png", {"OUP:Off", "zelMoravexOutput:Off"}},
    {"/images/Home/ICN_Gate.png", {"zelGate"}},
    {"/images/ButtonBGS.png", {"EQSub"}},
};

// The EQ band buttons' backgrounds, "EQ1" .. "EQ14".
constexpr int EqButtonBackgrounds = 14;

// Captions; the double blanks and spellings are the screens' own.
const std::pair<const char*, const char*> ButtonTexts[] = {
    {"rta:RTA", "RTA"},
    {"rta:MIX", "Input Mixer"},
    {"in:SIG", "Signal Generator"},
    {"in:MIX", "Input Mixer"},
    {"in:Hwl", "Hwl"},
    {"in:GEQ", "Graphic EQ"},
    {"in:SUB", "Sub harmonic Synth"},
    {"in:PEQ", "Parametric  EQ"},
    {"in:CMP", "Compressor"},
    {"in:GAT", "Noise Gate"},
    {"in:DLY", "Backline Delay"},
    {"in:AGC", "Automatic  Gain  Control"},
    {"mid:MIX", "Mid  Mixer"},
    {"mid:AEQ", "Auto  EQ"},
    {"mid:SUB", "Sub harmoinc Synth"},
    {"mid:CMP", "Compressor"},
    {"mid:GAT", "Noise Gate"},
    {"mid:DLY", "Fill Delay"},
    {"mid:AGC", "Automatic  Gain  Control"},
    {"out:MIX", "Mid  Mixer"},
    {"out:AEQ", "Auto  EQ"},
    {"out:SUB", "Sub harmoinc Synth"},
    {"out:CMP", "Compressor"},
    {"out:GAT", "Noise Gate"},
    {"out:AGC", "Automatic  Gain  Control"},
    {"out:DLY", "Alignment Delay"},
    {"out:PEQ", "Parametric  EQ"},
    {"out:LMT", "Limiter"},
    {"out:MoravexCrossover", "Crossover"},
    {"out:SonabrickCrossover", "Crossover"},
    {":", " "},
    {"in:", " "},
    {"mid:", " "},
    {"out:", " "},
};

// Outputs "out:1" .. "out:6" read "Output 1" .. "Output 6".
constexpr int NamedOutputs = 6;

// These keys carry no grid-row prefix, unlike most captions: "DLY" gives "Delay" for every row,
// while "in:DLY" is not found here.
const std::pair<const char*, const char*> ToggleSVNames[] = {
    {"DLY", "Delay"}, {"LMT", "Limiter"}, {"PEQ", "ParametricEQ"}, {"AEQ", "ViraRI"},
    {"GEQ", "GraphicEQ"}, {"AGC", "AGC"}, {"Hwl", "Hwl"}, {"SUB", "SubharmonicSynth"},
    {"CMP", "Compressor"}, {"GAT", "Gate"},
};

// The text member of "Attributes" in a block's JSON description; empty for
// anything else.
QString attributeText(const QString& json, const char* member)
{
    Json::Value document;
    // The object check comes before the member access because JsonCpp's operator[] with a name
    // accepts only an object or a null value. Text that fails to parse and a top-level array or
    // number therefore both end here with an empty result.
    if (!parseJsonText(json.toStdString(), document, false) || !document.isObject())
        return QString();
    const Json::Value& attributes = document["Attributes"];
    if (!attributes.isObject())
        return QString();
    // Through the const reference a missing member reads as null and is not inserted. Null is not
    // a string, so a missing name and a number such as 5 both give an empty text.
    const Json::Value& value = attributes[member];
    return value.isString() ? QString::fromStdString(value.asString()) : QString();
}

} // namespace

// Fills every table before the first lookup. QHash::insert replaces the value of a key already
// present, so if a key stood in two rows the later one would win without notice; keep keys unique
// within a table.
ButtonImageResolver::ButtonImageResolver(QObject* parent) : QObject(parent)
{
    for (const ImageKeys& image : BlockImages) {
        for (const char* key : image.keys) {
            if (key)
                m_imagePaths.insert(QString::fromLatin1(key), QString::fromLatin1(image.path));
        }
    }
    // Gives "EQ1" the path "/images/ButtonBG1.png" and so on to "EQ14"; the "EQSub" background has
    // a row in BlockImages instead.
    for (int n = 1; n <= EqButtonBackgrounds; ++n)
        m_imagePaths.insert(QStringLiteral("EQ%1").arg(n), QStringLiteral("/images/ButtonBG%1.png").arg(n));

    m_textColors.insert(QStringLiteral("SonabrickMixer"), QStringLiteral("white"));
    m_textColors.insert(QStringLiteral("zelMoravexOutput"), QStringLiteral("white"));

    for (const auto& text : ButtonTexts)
        m_buttonTexts.insert(QString::fromLatin1(text.first), QString::fromLatin1(text.second));
    // Both placeholders take the same number, so "out:3" reads "Output 3". "out:7" is past the
    // last named output and gives an empty text.
    for (int n = 1; n <= NamedOutputs; ++n)
        m_buttonTexts.insert(QStringLiteral("out:%1").arg(n), QStringLiteral("Output %1").arg(n));

    m_colors.insert(QStringLiteral("SonabrickMixer"), QStringLiteral("#1A1A1A"));
    m_colors.insert(QStringLiteral("zelMoravexOutput"), QStringLiteral("#222222"));

    for (const auto& name : ToggleSVNames)
        m_toggleSVNames.insert(QString::fromLatin1(name.first), QString::fromLatin1(name.second));
}

QString ButtonImageResolver::imagePath(const QString& buttonType) const
{
    // value() returns a default-constructed QString for an unknown key and does not add it, so a
    // lookup leaves the table unchanged. Keys are case sensitive.
    return m_imagePaths.value(buttonType);
}

QString ButtonImageResolver::buttonText(const QString& buttonType) const
{
    // The row prefix is part of the key, because one block can have different captions by row:
    // "in:DLY" is "Backline Delay" and "out:DLY" is "Alignment Delay".
    return m_buttonTexts.value(buttonType);
}

QString ButtonImageResolver::toggleSVName(const QString& buttonType) const
{
    return m_toggleSVNames.value(buttonType);
}

QString ButtonImageResolver::color(const QString& buttonType) const
{
    return m_colors.value(buttonType);
}

QString ButtonImageResolver::txtColor(const QString& buttonType) const
{
    return m_textColors.value(buttonType);
}

QString ButtonImageResolver::outputName(const QString& string) const
{
    return attributeText(string, "OutputName");
}

QString ButtonImageResolver::routerName(const QString& string) const
{
    return attributeText(string, "RouteMix");
}

QStringList ButtonImageResolver::imagePaths()
{
    const ButtonImageResolver resolver;
    QStringList paths = resolver.m_imagePaths.values();
    // values() holds one entry per key, so the mixer image appears five times before this step.
    // Sorting then gives a stable list, since QHash has no defined order; it is by text, which
    // puts "ButtonBG10.png" before "ButtonBG2.png".
    paths.removeDuplicates();
    paths.sort();
    return paths;
}
