// The crossover graph bound to the crossover of the model host's build, as
// the home screen opens it: its band and sub counts come from the
// configuration document, and another console's change moves its curve.

#include "app/controls/ControlTestSupport.h"
#include "appsupport/HostConfiguration.h"
#include "common/MoravexCommand.h"
#include "graphs/CrossoverCurvePlotter.h"
#include "graphs/CrossoverGraphItem.h"

#include <json/json.h>

#include <string>

namespace {

using KstTest::SharedModelHost;
using KstTest::waitUntil;

// The block of the host's configuration document, with its name added as the home screen does.
Json::Value hostBlock(const std::string& name)
{
    const Json::Value document = KstTest::hostConfigurationDocument();
    Json::Value block = document[name];
    block["POName"] = name;
    return block;
}

class CrossoverGraphHostTest : public KstTest::ControlHostTest
{};

TEST_F(CrossoverGraphHostTest, TheBuildsCrossoverIsDrawnAndFollowsAnotherConsole)
{
    const Json::Value block = hostBlock("CrossoverIIR1");
    ASSERT_TRUE(block.isMember("Attributes"));
    std::string text;
    writeJsonText(block, text, false);
    Zq8Settings().setValue(SettingsKeys::CurrentPOData, QString::fromStdString(text));
    const int ways = block["Attributes"]["NumBands"].asInt();
    const int subs = block["Attributes"]["NumSubCabinets"].asInt();

    CrossoverGraphItem graph;
    graph.setSize(QSizeF(800, 400));
    graph.setPoName("CrossoverIIR1");
    graph.setBandCount(ways + (subs != 0 ? 1 : 0));
    graph.setBandColors(QStringList({"#E341B5", "#4FA3F7", "#5ED38B", "#F5A623", "#B07CF2", "#F25C54"}));
    graph.setIsSubPresent(subs != 0);
    graph.componentCompleted();
    CrossoverCurvePlotter* plotter = graph.plotter();
    ASSERT_TRUE(waitUntil([plotter] { return plotter->curves().value(0).size() > 1; }));
    EXPECT_EQ(plotter->curves().size(), graph.bandCount());
    EXPECT_EQ(qobject_cast<Zq8Control*>(plotter->bandControl(0, "LPFrequency"))->svName(),
              QStringLiteral("Band_1_LPFrequency"));

    // Both filters in, the low-pass at 2 kHz, then at 500 Hz from another console.
    setFromAnotherConsole(R"(\\Preset\CrossoverIIR1\SV\Band_1_LPFrequency)", "2000");
    ASSERT_TRUE(waitUntil([plotter] { return plotter->response().band(0)->lpFrequency > 1900.0f; }));
    const float x = plotter->response().frequencyToX(4000.0f);
    const float before = plotter->curves().at(0).lowerBound(x).value();
    setFromAnotherConsole(R"(\\Preset\CrossoverIIR1\SV\Band_1_LPFrequency)", "500");
    ASSERT_TRUE(waitUntil([plotter] { return plotter->response().band(0)->lpFrequency < 600.0f; }));
    EXPECT_LT(plotter->curves().at(0).lowerBound(x).value(), before);
}

} // namespace
