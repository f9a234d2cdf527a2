#pragma once

#include "ModelHostClient.h"

#include "common/MoravexCommand.h"
#include "config/MoravexConfigBuilder.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace HostTest {

// The model host with its DSP stand-in playing a script and no measuring
// waits, and a logged-in client.
class ModelHostMeasureClient : public ModelHostClient
{
protected:
    void TearDown() override
    {
        peer.reset();
        ModelHostClient::TearDown();
    }

    // The script is JSON text (see the stand-in's script format).
    void startWithDspScript(const std::string& script)
    {
        const std::string scriptFile = (folder / "dsp.json").string();
        std::ofstream(scriptFile) << script;
        // The host reads the variable at start only; later hosts of this process run without it.
        ::setenv("MODELHOST_DSP_SCRIPT", scriptFile.c_str(), 1);
        start();
        ::unsetenv("MODELHOST_DSP_SCRIPT");
        peer = login();
    }

    // The default configuration with these items (JSON text) in the output
    // crossover column, built in the builder's mode given ("" or "ViraRI") or,
    // with build false, as the configuration itself.
    static Json::Value crossoverConfiguration(const std::string& items, bool build, const std::string& mode = "")
    {
        MoravexConfigBuilder& builder = MoravexConfigBuilder::instance();
        const auto session = builder.lockSession();
        std::string error;
        EXPECT_TRUE(builder.loadTemplates(MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR), &error)) << error;
        Json::Value config = builder.defaultConfig();
        Json::Value column;
        EXPECT_TRUE(parseJsonText(items, column, false)) << items;
        Json::Value& crossovers = config["Columns"][8];
        crossovers.resize(1);
        for (const Json::Value& item : column)
            crossovers.append(item);
        if (!build)
            return config;
        builder.setBuildMode(mode);
        Json::Value output;
        const bool built = builder.buildConfig(output, config);
        builder.setBuildMode("");
        EXPECT_TRUE(built) << builder.lastFailure() << builder.lastError();
        return output;
    }

    // A Reconfig request with these params over the client's connection; its final reply.
    Json::Value reconfigure(const Json::Value& params)
    {
        Json::Value call;
        call["method"] = "Reconfig";
        call["params"] = params;
        call["id"] = "reconfigure";
        std::string line;
        writeJsonText(call, line, false);
        return request(*peer, line);
    }

    std::unique_ptr<KstTest::LoopbackPeer> peer;
};

} // namespace HostTest
