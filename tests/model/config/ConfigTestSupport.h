#pragma once

#include "common/MoravexCommand.h"
#include "common/SQLiteKeyedTable.h"
#include "config/CompactJsonCopy.h"
#include "config/MoravexConfig.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "objects/ObjectCallback.h"
#include "support/RunningModel.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <vector>

namespace ConfigTest {

inline Json::Value parse(const std::string& text)
{
    Json::Value value;
    parseJsonText(text, value, false);
    return value;
}

// The shipped model with its configuration object, over a data folder of the
// test's own.
class ConfigModelTest : public KstTest::RunningModelTest
{
protected:
    MoravexConfig& config() { return dynamic_cast<MoravexConfig&>(findChildObject(nodeVD(), "Config")); }
    Kst::VD& presetVD() { return *modelDevice()->getNode().getVD(1, Kst::InternalAddress()); }
    std::string configText(const std::string& name) { return text(config(), name); }

    // Writes a request into "Command" the way a client does, quotes as back quotes.
    void command(std::string request)
    {
        quotesToBackquotes(request);
        set(config(), "Command", request);
    }
    // The request run at once as the internal requester; the reply it sends.
    Json::Value run(const std::string& method, const Json::Value& params)
    {
        Json::Value request;
        request["method"] = method;
        request["params"] = params;
        request["id"] = "t";
        MoravexCommand::instance().execute(nullptr, request);
        Json::Value reply;
        std::string result = configText("Result");
        parseJsonText(result, reply, true);
        return reply;
    }
    void ticks(int count, Kst::ULong elapsedMs = 50)
    {
        for (int i = 0; i < count; ++i)
            modelDevice()->getNode().tick(elapsedMs);
    }
    // Records the requests of a method instead of running them.
    std::vector<Json::Value>& recordMethod(const std::string& method)
    {
        recorded.emplace_back();
        std::vector<Json::Value>& calls = recorded.back();
        MoravexCommand::instance().registerMethod(
            method,
            [&calls](Kst::Console*, const Kst::GlobalAddress&, const Json::Value& params, Json::Value&, Json::Value&) {
                calls.push_back(params);
                return static_cast<int>(MoravexCommand::Complete);
            });
        return calls;
    }
    // A model over an empty presets table whose signal chain is the built configuration.
    void startWithChain(const std::string& built)
    {
        createPresetsTable();
        start();
        // The chain a test starts with is no change to store.
        config().autoSave().setAllowed(false);
        Json::Value result;
        ASSERT_TRUE(config().chain().applyBuilderOutput(parse(built), result)) << result;
        config().autoSave().setAllowed(true);
    }
    std::filesystem::path database() const { return folder / "Presets.db"; }
    // Factory presets 76 to 100 in the data folder, each named "Factory N" without settings.
    void writeFactoryPresets()
    {
        const std::filesystem::path factory = folder / "FactoryPresets";
        std::filesystem::create_directories(factory);
        for (int n = 76; n <= 100; ++n)
            std::ofstream(factory / (std::to_string(n) + ".json"))
                << "{\"BuilderConfig\": null, \"PresetName\": \"Factory " << n << "\", \"Settings\": {}}\n";
    }
    // An empty presets table, so the model starts without the factory presets.
    void createPresetsTable()
    {
        SQLiteKeyedTable table(database().string(), "Presets", "NameID");
        ASSERT_TRUE(table.createTable(parse(R"({"keyID":"NameID","BuilderConfig":"","PresetName":"","Settings":""})")));
    }

    std::list<std::vector<Json::Value>> recorded;
};

// Every text the configuration object publishes in "Result" and "Progress".
struct ConfigWatch : Kst::ObjectCallback
{
    std::vector<std::string> results;
    std::vector<float> progress;
    void svChanged(Kst::OxaObject*, Kst::SVBase* sv, bool, const Kst::GlobalAddress&) override
    {
        if (sv->getId() == MoravexConfig::ProgressSvId)
            progress.push_back(static_cast<float>(sv->getValueUnits(Kst::InternalAddress(), false)));
        else if (sv->getName() == "Result")
            results.push_back(sv->getValueString(Kst::InternalAddress(), Kst::ControlLawStringFormat(6, 0), false));
    }
};

inline std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

inline const std::filesystem::path shippedPresetsFolder()
{
    return std::filesystem::path(MORAVEX_RESOURCES_DIR) / "FactoryPresets";
}

// A shipped factory preset file as a record.
inline Json::Value shippedPreset(int number)
{
    return parse(fileText(shippedPresetsFolder() / (std::to_string(number) + ".json")));
}

// Stored texts the JSON library would write otherwise once read: members out of
// order or twice, comments, other spellings of strings and numbers, numbers
// beyond the integers, texts it cannot read at all or only in part, nesting
// deeper than a stored text is copied at.
inline std::vector<std::string> textsWrittenOtherwise()
{
    return {R"({"b":1,"a":2})",
            R"({"a":1,"a":2})",
            R"(/* c */ {"a":1})",
            R"({"a":1} // c)",
            R"("\u00E9")",
            u8"\"é\"",
            R"("\/")",
            R"("\u0041")",
            R"("\u0008")",
            R"("\udc00")",
            R"("\ud83d")",
            R"("\ud83d\u0041")",
            "[1.50, 1E3, 1e3, 1.0e+2, 0.5, 1e999]",
            "1.50",
            "1E3",
            "-0",
            "01",
            "18446744073709551616",
            "-9223372036854775809",
            "123456789012345678901",
            "1.",
            "[1,2,]",
            R"({"a":1,})",
            R"({"a":1} x)",
            R"({"a":1}})",
            R"({"a":)",
            "{\"a\" 1}",
            "\xEF\xBB\xBF{}",
            "",
            "  \t\r\n ",
            "\"a\x01\"",
            "nul",
            "tru",
            "NaN",
            "[1 2]",
            "[\"open",
            R"({"Preset":{"A":{"Password":"x","B":"y"}}, "Node":{"Password":{}}})",
            std::string(CompactJsonCopy::MaxDepth + 1, '[') + std::string(CompactJsonCopy::MaxDepth + 1, ']'),
            std::string(1100, '[') + std::string(1100, ']')};
}

inline Json::Value params(std::initializer_list<Json::Value> values)
{
    Json::Value array(Json::arrayValue);
    for (const Json::Value& value : values)
        array.append(value);
    return array;
}

} // namespace ConfigTest
