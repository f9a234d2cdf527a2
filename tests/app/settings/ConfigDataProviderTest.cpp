// What a block screen reads of the open block: values by path, the crossover
// type, mixer meters and pictures, delay blocks by grid position.

#include "settings/ConfigDataProvider.h"
#include "appsupport/ClientTest.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Checks what the provider makes of blocks and delay maps that the tests write into the settings
// as JSON text. The open block is taken when a provider is made, so openBlock() has to run first;
// the delay map is looked up again at each call. Meter and picture names are worked out from the
// argument alone. Input that does not parse, or is no object, gives empty results instead of an
// error. In this sample block SVValues is itself JSON text inside a string.
const QString CrossoverBlock = QStringLiteral(R"({
  "POName": "XOver1", ".type": "IIR Mono 2-Way",
  "Attributes": {"Format": 1, "NumMainCabinets": 2, "SubFormat": 1, "SubNoSum": 1,
                 "NumBands": 3, "Gain": 0.5, "Big": 1234567, "Flag": true, "List": [1, 2],
                 "Name": "Main"},
  "SVValues": "{\"Level\": \"0dB\", \"Mute\": \"Off\", \"Balance\": \"0\"}"
})");

class ConfigDataProviderTest : public KstTest::ClientTest
{
protected:
    static void openBlock(const QString& json) { Zq8Settings().setValue(SettingsKeys::CurrentPOData, json); }
};

TEST_F(ConfigDataProviderTest, ValuesByPath)
{
    openBlock(CrossoverBlock);
    const ConfigDataProvider provider;
    // An object comes back as indented JSON text. It is kept here because several paths below end
    // with that same text as their result.
    const QString attributes = provider.value("Attributes");
    const struct
    {
        // The walk goes down one name at a time and keeps the last usable result. For
        // Attributes/Name/List, Name sets the result to Main without moving the walk, List is then
        // found in Attributes, and being a list it changes nothing: Main. Numbers keep six
        // significant digits, so 1234567 reads 1.23457e+06.
        const char* path;
        QString value;
    } cases[] = {
        {"", ""},
        {"POName", "XOver1"},
        {".type", "IIR Mono 2-Way"},
        {"Attributes/NumBands", "3"},
        {"Attributes/Gain", "0.5"},
        {"Attributes/Big", "1.23457e+06"},
        // A name that is no object leaves the walk in "Attributes".
        {"Attributes/NumInputs/NumBands", "3"},
        {"Attributes/Missing", attributes},
        // Booleans and lists leave the result as it was.
        {"Attributes/Flag", attributes},
        {"Attributes/Name/List", "Main"},
        {"Missing", ""},
        {"Attributes//Name", "Main"},
    };
    EXPECT_TRUE(attributes.contains("\"NumMainCabinets\" : 2")) << attributes.toStdString();
    EXPECT_TRUE(attributes.contains('\n'));
    for (const auto& c : cases)
        EXPECT_EQ(provider.value(c.path), c.value) << c.path;
    EXPECT_EQ(provider.crossoverTypeString(), QStringLiteral("12011"));
    // The names come out in alphabetical order, not in the order Level, Mute, Balance of the
    // block.
    EXPECT_EQ(provider.mixerSVList().toStringList(), QStringList({"Balance", "Level", "Mute"}));
}

TEST_F(ConfigDataProviderTest, TheBlockIsReadOnceAndNoJsonReadsAsNoBlock)
{
    openBlock(CrossoverBlock);
    const ConfigDataProvider made;
    openBlock("{not json");
    // The provider made before the second write still answers from the first block.
    EXPECT_EQ(made.value("POName"), QStringLiteral("XOver1"));
    const ConfigDataProvider broken;
    EXPECT_EQ(broken.value("POName"), QString());
    EXPECT_EQ(broken.crossoverTypeString(), QStringLiteral("0"));
    EXPECT_TRUE(broken.mixerSVList().toStringList().isEmpty());
    // Valid JSON whose top level is a list has no members to look up, so it counts as no block
    // too.
    openBlock("[1, 2]");
    EXPECT_EQ(ConfigDataProvider().value("POName"), QString());
    // Nesting deeper than the reader takes is no block either.
    openBlock(QString(5000, '[') + QString(5000, ']'));
    EXPECT_EQ(ConfigDataProvider().value("POName"), QString());
}

TEST_F(ConfigDataProviderTest, DelayBlocksByGridPosition)
{
    // Keys are grid positions, counted on through the groups: in starts at 0, mid at 3 and out at
    // 9, while rta takes the number as it is. So out 2 is key 11 and mid 0 is key 3.
    Zq8Settings().setValue(SettingsKeys::DelayPOJson,
                           R"({"2": "InDelay3", "3": "MidDelay1", "4": "Delay4", "11": "OutDelay3", "12": 7})");
    const ConfigDataProvider provider;
    EXPECT_EQ(provider.poName("out", 2), QStringLiteral("OutDelay3"));
    EXPECT_EQ(provider.poName("mid", 0), QStringLiteral("MidDelay1"));
    EXPECT_EQ(provider.poName("in", 2), QStringLiteral("InDelay3"));
    EXPECT_EQ(provider.poName("rta", 4), QStringLiteral("Delay4"));
    // Key 12 exists but holds the number 7, which is no name; out 1 is key 10, which is absent.
    // Both read as empty.
    EXPECT_EQ(provider.poName("out", 3), QString());
    EXPECT_EQ(provider.poName("out", 1), QString());
    Zq8Settings().setValue(SettingsKeys::DelayPOJson, "garbage");
    // The same provider sees the new text, unlike the open block above.
    EXPECT_EQ(provider.poName("out", 2), QString());
}

TEST_F(ConfigDataProviderTest, MixerMetersAndPictures)
{
    const ConfigDataProvider provider;
    // The expected text is two parts joined by a colon, and the first part may be empty. Matching
    // is case-sensitive: MidRouter5 has meters, midrouter5 has none.
    const std::pair<const char*, const char*> meters[] = {
        {"8x1InputMixer", "InputMeters:Meters123"}, {"MidMixerABC", "MetersABC:MidMeters"},
        {"MidRouter5", ":MidMeters"},               {"midrouter5", ""},
        {"InRouter3", ":InMeters"},                 {"InRouter4", ""},
        {"MidRouterABC", ":MidMeters"},             {"FixedInputRoute", "InputMeters:Meters123"}};
    for (const auto& m : meters)
        EXPECT_EQ(provider.meterPO(m.first), QString::fromLatin1(m.second)) << m.first;

    // The part before the colon picks MidMix or InMix and the part after it goes into the file
    // name unchanged, so In:In7 gives InMixIn7. A pair with no picture, such as In:A, gives an
    // empty value.
    EXPECT_EQ(provider.routerImage("Mid:A+B").toString(), QStringLiteral("/images/MixerTypes/MidMixA+B_Large.png"));
    EXPECT_EQ(provider.routerImage("In:In7").toString(), QStringLiteral("/images/MixerTypes/InMixIn7_Large.png"));
    EXPECT_EQ(provider.routerImage("Mid:1+2+3").toString(), QStringLiteral("/images/MixerTypes/MidMix1+2+3_Large.png"));
    EXPECT_EQ(provider.routerImage("In:A").toString(), QString());
    EXPECT_EQ(ConfigDataProvider::routerImages().size(), 26);
}

} // namespace
