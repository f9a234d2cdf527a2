#include "BuilderTestSupport.h"

#include <array>
#include <random>

namespace {

class BuilderProperties : public ShippedTemplates
{
protected:
    int draw(int from, int to) { return from + static_cast<int>(random() % static_cast<unsigned>(to - from + 1)); }

    // Choices within the wizard's index ranges, with now and then a source
    // out of range; a quarter without a PA system.
    Json::Value randomChoices()
    {
        const int code = draw(0, 3) == 0
                             ? 0
                             : MoravexConfigBuilder::crossoverCode(draw(0, 2), draw(0, 4), draw(0, 2), draw(0, 1) == 1,
                                                                   draw(0, 1) == 1, draw(0, 4));
        auto source = [&] { return draw(0, 20) == 0 ? draw(-2, 16) : draw(0, 14); };
        const std::array<int, 3> sources = {source(), source(), source()};
        std::array<int, 24> monitors{};
        for (size_t m = 0; m < monitors.size(); m += 4) {
            monitors[m] = draw(0, 2) == 0 ? 1 : 0;
            monitors[m + 1] = source();
            monitors[m + 2] = draw(0, 2);
            monitors[m + 3] = draw(0, 1);
        }
        Json::Value record;
        MoravexConfigBuilder::makeWizardChoices(record, code, sources, monitors);
        return record;
    }

    // Builds a BuilderConfig; a failed build must leave a failure text.
    bool builds(const Json::Value& config)
    {
        Json::Value output;
        bool built = false;
        EXPECT_NO_THROW(built = builder.buildConfig(output, config));
        if (!built) {
            EXPECT_NE(builder.lastFailure(), "") << styled(config);
        }
        return built;
    }

    std::mt19937 random{20240611};
};

TEST_F(BuilderProperties, WizardChoicesBuildOrFailWithAText)
{
    int built = 0;
    for (int i = 0; i < 150; ++i) {
        const Json::Value record = randomChoices();
        Json::Value config;
        bool made = false;
        ASSERT_NO_THROW(made = builder.buildFromWizardChoices(config, record)) << styled(record);
        if (!made) {
            EXPECT_NE(builder.lastFailure(), "") << styled(record);
            EXPECT_TRUE(config.isNull());
        } else if (builds(config)) {
            ++built;
        }
    }
    // The walk reaches both outcomes.
    EXPECT_GT(built, 20);
    EXPECT_LT(built, 130);
}

TEST_F(BuilderProperties, RandomEditsOfABuildingConfigKeepItBuilding)
{
    std::vector<Json::Value> starts = {builder.defaultConfig()};
    while (starts.size() < 8) {
        Json::Value config;
        if (builder.buildFromWizardChoices(config, randomChoices()) && builds(config))
            starts.push_back(config);
    }
    // A broken edit leaves the BuilderConfig broken, so building every few
    // steps finds it and keeps the walk fast.
    const int steps = 250;
    const int stepsPerBuild = 10;
    for (Json::Value config : starts) {
        for (int step = 1; step <= steps; ++step) {
            ASSERT_NO_THROW(builder.applyRandomEdits(config, 1, random)) << styled(config);
            if (step % stepsPerBuild == 0) {
                ASSERT_TRUE(builds(config)) << builder.lastFailure() << builder.lastError() << styled(config);
            }
        }
    }
}

} // namespace
