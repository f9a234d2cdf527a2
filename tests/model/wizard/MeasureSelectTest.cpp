// Choosing the crossover row to measure and the target curve; the curve files.

#include "MeasureTest.h"

#include <fstream>

namespace WizardTest {
namespace {

// Drives the row choice and the curve loading, then reads the results back from the wizard's state
// and the parameters of LevelAssist and ViraRI. The chain is not loaded in SetUp because the tests
// need different crossover columns, so a test that touches those parameters has to load one first.
class MeasureSelect : public MeasureTest
{
protected:
    std::vector<Kst::OxaString> rowList() { return sv(wizard(), "WizardAutoEqSelect").getEnumList(); }
    std::string file(const std::string& name, const std::string& text)
    {
        const std::string path = (folder / name).string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is used. A second call with the same name replaces the file.
        std::ofstream(path) << text;
        return path;
    }
    // Every point of both target curves set to a marker first.
    void markTargetCurves(double marker)
    {
        // With a marker in all 672 points, a test can tell a point that was written, even with 0,
        // from one that was left alone.
        for (int i = 0; i < 672; ++i) {
            da("LevelAssist", "da_LevelAssist")
                .setParameterDoubleByName("p_TargetCurveShape", marker, {Kst::ULong(i), 0});
            da("ViraRI", "da_AutoEq").setParameterDoubleByName("p_TargetCurveShape", marker, {Kst::ULong(i), 0});
        }
    }
    double levelTarget(int i) { return parameter("LevelAssist", "da_LevelAssist", "p_TargetCurveShape", i); }
    double autoEqTarget(int i) { return parameter("ViraRI", "da_AutoEq", "p_TargetCurveShape", i); }
    // Builds 672 zeros with single spaces between them and none at the end, the text that a flat
    // curve leaves in the state.
    static std::string flatText()
    {
        std::string text = "0";
        for (int i = 1; i < 672; ++i)
            text += " 0";
        return text;
    }
    const std::string& targetText() { return wizard().measurement().autoEqTargetText[0]; }
    // The curve is loaded during this call, so paths and markers must be set before it. A reply
    // starting with "setr" shows that the choice was accepted.
    void chooseCurve(const std::string& curve)
    {
        enter("SelectTargetCurve");
        ASSERT_EQ(setWizardSv("WizardGenericEnumChoice", curve).compare(0, 4, "setr"), 0);
        event("Next");
    }
};

TEST_F(MeasureSelect, RowsWithACrossoverAreOfferedAndOneIsChosen)
{
    loadMeasuringChain(stereoTwoWay);
    enter("SelectAutoEqObject");
    // Rows are named after their first output. The stereo two-way takes outputs 1 to 4, so the
    // next rows are AutoEQ5 and AutoEQ6.
    EXPECT_EQ(rowList(), (std::vector<Kst::OxaString>{"AutoEQ1", "AutoEQ5", "AutoEQ6"}));
    EXPECT_EQ(title(), "");
    ASSERT_EQ(setWizardSv("WizardAutoEqSelect", "AutoEQ1").compare(0, 4, "setr"), 0);
    event("Next");

    const MeasurementState& m = wizard().measurement();
    EXPECT_EQ(wizardSv("AutoEqSelectedCrossoverCode"), "22200");
    EXPECT_EQ(wizardSv("InfoString"), "AutoEQ1");
    EXPECT_EQ(wizardSv("AutoEQChoice"), "Zadiv Aradez & ViraRI");
    EXPECT_EQ(m.autoEqObjectIndex, 0);
    EXPECT_EQ(m.autoEqObjectName, "AutoEQ1");
    EXPECT_EQ(m.autoEqCrossoverName, "CrossoverIIR1");
    // Output indices in measuring order, counted from zero: channel 3 comes first as the
    // reference, and -1 fills the unused places.
    EXPECT_EQ(m.levelAssistOutputs, (std::array<int, 6>{2, 3, 0, 1, -1, -1}));
    // These two levels are the ones for four outputs in the level tables.
    EXPECT_EQ(m.chirpTargetSnr, 18.0f);
    EXPECT_EQ(m.referenceLevelOffset, 12.0f);
    EXPECT_EQ(state(), "PromptAutoEQChoice");
}

TEST_F(MeasureSelect, TheSecondOfTwoRowsIsTheThirdCrossover)
{
    loadMeasuringChain(R"([["Out_CrossoverIIR", "Mono Fullrange with Mono Sub"],
                           ["Out_CrossoverIIR", "Mono Fullrange with Mono Sub"],
                           ["Out_CrossoverIIR", "Mono 2-Way"]])");
    enter("SelectAutoEqObject");
    EXPECT_EQ(rowList(), (std::vector<Kst::OxaString>{"AutoEQ1", "AutoEQ3", "AutoEQ5"}));
    ASSERT_EQ(setWizardSv("WizardAutoEqSelect", "AutoEQ3").compare(0, 4, "setr"), 0);
    event("Next");
    // The index follows the first output, not the place in the list. The first row takes two
    // outputs, so the second row has index 2 and uses CrossoverIIR3.
    EXPECT_EQ(wizard().measurement().autoEqObjectIndex, 2);
    EXPECT_EQ(wizard().measurement().autoEqCrossoverName, "CrossoverIIR3");
    EXPECT_EQ(wizardSv("AutoEqSelectedCrossoverCode"), "11111");
    EXPECT_EQ(wizard().measurement().chirpTargetSnr, 15.0f);
}

TEST_F(MeasureSelect, AMonoFullrangeRowGoesStraightToTheTargetCurve)
{
    loadMeasuringChain(R"([["Out_CrossoverIIR", "Mono Fullrange"], ["Out_CrossoverIIR", "Mono Fullrange"],
                           ["Out_CrossoverIIR", "Mono Fullrange"], ["Out_CrossoverIIR", "Mono Fullrange"],
                           ["Out_CrossoverIIR", "Mono Fullrange"], ["Out_CrossoverIIR", "Mono Fullrange"]])");
    selectRow("AutoEQ1");
    // A single output has nothing to be matched against, so the level part is dropped and the
    // choice prompt is passed over.
    EXPECT_EQ(wizardSv("AutoEQChoice"), "ViraRI Only");
    EXPECT_EQ(wizard().GetSelectedCrossoverIs1x1Value(), CMoravexWizardState::eSelectedCrossoverIs1x1::Yes);
    EXPECT_EQ(wizardSv("AutoEqSelectedCrossoverCode"), "11100");
    EXPECT_EQ(state(), "SelectTargetCurve");
    EXPECT_EQ(title(), "Select Target Curve:");
}

TEST_F(MeasureSelect, FlatTargetCurve)
{
    loadMeasuringChain(stereoTwoWay);
    // Without the marker, zeros already present in the parameters would pass for a flat curve.
    markTargetCurves(5);
    chooseCurve("Flat");
    EXPECT_EQ(wizardSv("TargetCurve"), "Flat");
    for (int i = 0; i < 672; ++i) {
        ASSERT_EQ(levelTarget(i), 0) << i;
        ASSERT_EQ(autoEqTarget(i), 0) << i;
    }
    EXPECT_EQ(targetText(), flatText());
}

TEST_F(MeasureSelect, ShippedRecommendedCurve)
{
    loadMeasuringChain(stereoTwoWay);
    // The path is empty in this fixture, so the shipped file is set by hand before the curve is
    // chosen.
    wizard().measurement().recommendedCurvePath =
        std::string(MORAVEX_RESOURCES_DIR) + "/AutoEq/TargetCurves/750PersonRoom.xml";
    chooseCurve("Recommended Curve");
    // The name recorded differs from the choice offered.
    EXPECT_EQ(wizardSv("TargetCurve"), "Recommended PA Curve");
    EXPECT_FLOAT_EQ(levelTarget(0), 3);
    EXPECT_FLOAT_EQ(autoEqTarget(200), 0);
    EXPECT_FLOAT_EQ(autoEqTarget(671), -1);
    EXPECT_EQ(targetText().compare(0, 2, "3 "), 0);
    EXPECT_EQ(targetText().substr(targetText().size() - 3), " -1");
    // 671 spaces separate 672 values, so the text holds the whole curve with no trailing space.
    EXPECT_EQ(std::count(targetText().begin(), targetText().end(), ' '), 671);
}

TEST_F(MeasureSelect, CurveFilesThatCannotBeUsed)
{
    loadMeasuringChain(stereoTwoWay);
    MeasurementState& state = wizard().measurement();
    // An empty list stands for the flat text. In the last case index 3 gets 1.24 in the parameters
    // but "1.2" in the text, index 700 is ignored, and index 0 follows in file order, giving "1.2
    // -3.5 " with a trailing space. A point with a missing magnitude or a negative index turns the
    // entire curve flat, including points read before it.
    const struct
    {
        const char* what;
        std::string text;
        bool unchanged;
        double point3;
        std::string list;
    } cases[] = {
        {"a point without magnitude: flat, also where written",
         R"(<TargetCurveData><DataPoint Index="3" Magnitude="2"/><DataPoint Index="4"/></TargetCurveData>)", false, 0,
         ""},
        {"another root: nothing changes", R"(<Curve><DataPoint Index="3" Magnitude="2"/></Curve>)", true, 5, "keep"},
        {"not XML: flat", "<TargetCurveData><DataPoint", false, 0, ""},
        {"a negative index: flat", R"(<TargetCurveData><DataPoint Index="-1" Magnitude="2"/></TargetCurveData>)", false,
         0, ""},
        {"only some points, one beyond the curve",
         R"(<TargetCurveData><DataPoint Index="3" Magnitude="1.24"/><Note/><DataPoint Index="700" Magnitude="9"/>)"
         R"(<DataPoint Index="0" Magnitude="-3.5"/></TargetCurveData>)",
         false, 1.24, "1.2 -3.5 "},
    };
    for (const auto& c : cases) {
        // Curves and text carry over from one case to the next, so both are reset before each
        // load.
        markTargetCurves(5);
        state.autoEqTargetText[0] = "keep";
        state.reflectiveRoomCurvePath = file("curve.xml", c.text);
        chooseCurve("Reflective Room");
        EXPECT_NEAR(levelTarget(3), c.point3, 1e-6) << c.what;
        EXPECT_NEAR(autoEqTarget(3), c.point3, 1e-6) << c.what;
        // No file lists index 5. It keeps the marker when the file is refused untouched or gives
        // only some points, and becomes 0 when the curve falls back to flat.
        EXPECT_EQ(levelTarget(5), c.unchanged || !c.list.empty() ? 5 : 0) << c.what;
        const std::string expected = c.list.empty() ? flatText() : c.list;
        EXPECT_EQ(targetText(), expected) << c.what;
    }
    // A file that does not exist also gives a flat curve.
    state.reflectiveRoomCurvePath = (folder / "missing.xml").string();
    markTargetCurves(5);
    chooseCurve("Reflective Room");
    EXPECT_EQ(autoEqTarget(100), 0);
}

TEST_F(MeasureSelect, MicrophoneResponse)
{
    loadMeasuringChain(stereoTwoWay);
    Kst::DeviceAbstraction& autoEq = da("ViraRI", "da_AutoEq");
    auto mic = [&](int i) { return autoEq.getParameterDoubleByName("p_MicResponseShape", {Kst::ULong(i), 0}); };
    auto mark = [&] {
        for (int i = 0; i < 672; ++i)
            autoEq.setParameterDoubleByName("p_MicResponseShape", 5, {Kst::ULong(i), 0});
    };
    MeasurementState& state = wizard().measurement();
    // A microphone file needs its own root element. Points it does not list keep their earlier
    // value, as index 8 shows.
    state.micResponsePath =
        file("mic.xml", R"(<MicrophoneResponse><DataPoint Index="7" Magnitude="-2.5"/></MicrophoneResponse>)");
    mark();
    wizard().measurementEntry().loadMicResponse();
    EXPECT_EQ(mic(7), -2.5);
    EXPECT_EQ(mic(8), 5);

    // A different root makes the microphone response flat, whereas a target curve file with a
    // different root changes nothing.
    state.micResponsePath =
        file("mic.xml", R"(<TargetCurveData><DataPoint Index="7" Magnitude="1"/></TargetCurveData>)");
    mark();
    wizard().measurementEntry().loadMicResponse();
    EXPECT_EQ(mic(7), 0);
    EXPECT_EQ(mic(671), 0);

    state.micResponsePath = std::string(MORAVEX_RESOURCES_DIR) + "/AutoEq/MicResponses/zelKm9.xml";
    ASSERT_EQ(setWizardSv("MicResponse", "Flat").compare(0, 4, "setr"), 0);
    // Marking again before each load shows that the zeros were written by that load and not left
    // by the one before.
    mark();
    wizard().measurementEntry().loadMicResponse();
    EXPECT_EQ(mic(0), 0);
    ASSERT_EQ(setWizardSv("MicResponse", "Zel KM-9").compare(0, 4, "setr"), 0);
    mark();
    wizard().measurementEntry().loadMicResponse();
    for (int i = 0; i < 672; ++i)
        ASSERT_EQ(mic(i), 0) << i;
}

TEST_F(MeasureSelect, PathsLieUnderTheDataFolderOnly)
{
    // Read straight after SetUp, with no chain loaded: the curve paths are empty, while the debug
    // file still gets its place in the folder.
    const MeasurementState& state = wizard().measurement();
    // From an XML folder alone there are no curve files to read.
    EXPECT_EQ(state.recommendedCurvePath, "");
    EXPECT_EQ(state.micResponsePath, "");
    EXPECT_EQ(state.debugFilePath, (folder / "AutoEqWizardDebugOutput.txt").string());
}

} // namespace
} // namespace WizardTest
