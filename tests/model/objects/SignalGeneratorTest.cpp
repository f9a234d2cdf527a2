#include "ObjectDesignTest.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Writes = std::vector<std::string>;

class SignalGeneratorTest : public ObjectDesignTest
{
protected:
    void TearDown() override
    {
        // It listens to the model's DA, which goes with the model.
        watch.reset();
        ObjectDesignTest::TearDown();
    }
    void startGenerator(bool withConfig = true)
    {
        startWith(instance(10, "zelMoraSignalGenerator", "SignalGenerator"), withConfig);
        watch = std::make_unique<ParameterWrites>(da("SignalGenerator", "da_SignalGen"));
        if (config)
            config->routes.clear();
    }
    void set(const std::string& svName, const std::string& value) { setSv("SignalGenerator", svName, value); }
    // The DA writes and routes since the last look.
    Writes takeWrites()
    {
        Writes writes;
        writes.swap(watch->writes);
        return writes;
    }
    std::vector<int> takeRoutes()
    {
        std::vector<int> routes;
        routes.swap(config->routes);
        return routes;
    }

    std::unique_ptr<ParameterWrites> watch;
};

TEST_F(SignalGeneratorTest, StartsOffAndRoutedAsStored)
{
    startWith(instance(10, "zelMoraSignalGenerator", "SignalGenerator"));
    EXPECT_EQ(svText("SignalGenerator", "Signal Generator"), "Off");
    EXPECT_EQ(parameter("SignalGenerator", "da_SignalGen", "p_SignalGen"), 0.0);
    EXPECT_EQ(config->routes, std::vector<int>({7, 7}));
}

TEST_F(SignalGeneratorTest, GeneratorAndTypeDriveTheDA)
{
    startGenerator();
    set("Signal Type", "Sine");
    EXPECT_EQ(takeWrites(), Writes({"p_SignalGen 0"}));
    set("Signal Route", "In3");
    set("Signal Generator", "On");
    EXPECT_EQ(takeWrites(), Writes({"p_NoiseType 0", "p_SignalGen 1"}));
    EXPECT_EQ(takeRoutes(), std::vector<int>({2, 2}));

    set("Signal Type", "Pink");
    EXPECT_EQ(takeWrites(), Writes({"p_NoiseType 1", "p_SignalGen 2"}));
    set("Signal Type", "White");
    EXPECT_EQ(takeWrites(), Writes({"p_NoiseType 0", "p_SignalGen 2"}));
    EXPECT_EQ(takeRoutes(), std::vector<int>());

    set("Signal Generator", "Off");
    EXPECT_EQ(takeWrites(), Writes({"p_SignalGen 0"}));
    EXPECT_EQ(takeRoutes(), std::vector<int>({2}));
    EXPECT_EQ(parameter("SignalGenerator", "da_SignalGen", "p_NoiseType"), 0.0);
    set("Signal Type", "Pink");
    EXPECT_EQ(takeWrites(), Writes({"p_SignalGen 0"}));
}

TEST_F(SignalGeneratorTest, RouteGoesToTheConfigurationOnly)
{
    startGenerator();
    set("Signal Route", "In5");
    set("Signal Route", "All");
    EXPECT_EQ(takeRoutes(), std::vector<int>({4, 7}));
    EXPECT_EQ(takeWrites(), Writes());
}

TEST_F(SignalGeneratorTest, SettingTheCurrentValueDoesNothing)
{
    startGenerator();
    set("Signal Generator", "On");
    takeWrites();
    takeRoutes();
    for (const char* name : {"Signal Generator", "Signal Type", "Signal Route"})
        set(name, svText("SignalGenerator", name));
    EXPECT_EQ(takeWrites(), Writes());
    EXPECT_EQ(takeRoutes(), std::vector<int>());
}

TEST_F(SignalGeneratorTest, WithoutConfigurationTheRouteFailsQuietly)
{
    startGenerator(false);
    testing::internal::CaptureStdout();
    EXPECT_NO_THROW(set("Signal Route", "In2"));
    EXPECT_NO_THROW(set("Signal Generator", "On"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Signal Generator route Failed\nSignal Generator route Failed\n");
    EXPECT_EQ(takeWrites(), Writes({"p_NoiseType 1", "p_SignalGen 2"}));
}

TEST_F(SignalGeneratorTest, SisterProductsGeneratorCannotBeTurnedOn)
{
    startWith(instance(10, "SonabrickSignalGenerator", "Noise"));
    EXPECT_EQ(object("Noise").getClassId(), 1725);
    ParameterWrites writes(da("Noise", "da_SignalGen"));
    // Its definition has no "Signal Type": an object-model error, nothing written.
    EXPECT_THROW(setSv("Noise", "Signal Generator", "Pink"), Kst::KstException);
    EXPECT_EQ(writes.writes, Writes());
    // Off needs no type; it has no route to give either.
    testing::internal::CaptureStdout();
    setSv("Noise", "Signal Generator", "Off");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Signal Generator route Failed\n");
    EXPECT_EQ(writes.writes, Writes({"p_SignalGen 0"}));
    setSv("Noise", "Signal Amplitude", "-6");
    EXPECT_EQ(parameter("Noise", "da_SignalGen", "p_Level"), -6.0);
}

} // namespace
