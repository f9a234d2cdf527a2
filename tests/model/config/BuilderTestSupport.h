#pragma once

#include "config/MoravexConfigBuilder.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Gives a builder of the test's own the shipped templates.
class ShippedTemplates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const Json::Value& templates = shipped();
        ASSERT_TRUE(templates.isObject());
        builder.setTemplates(templates);
    }

    // The shipped templates, read once for all tests.
    static const Json::Value& shipped()
    {
        static const Json::Value templates = [] {
            MoravexConfigBuilder reader;
            std::string error;
            EXPECT_TRUE(reader.loadTemplates(MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR), &error))
                << error;
            return reader.templates();
        }();
        return templates;
    }

    static Json::Value parse(const std::string& text)
    {
        Json::CharReaderBuilder reader;
        Json::Value value;
        std::string errors;
        std::istringstream in(text);
        EXPECT_TRUE(Json::parseFromStream(reader, in, &value, &errors)) << errors;
        return value;
    }

    static std::string styled(const Json::Value& v)
    {
        Json::StyledWriter writer;
        return writer.write(v);
    }

    // The text of the failure a call raises; "no failure" when it raises none.
    static std::string failureOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }

    MoravexConfigBuilder builder;
};

// The shipped templates and a copy of their default BuilderConfig to edit.
class DefaultConfig : public ShippedTemplates
{
protected:
    void SetUp() override
    {
        ShippedTemplates::SetUp();
        config = builder.defaultConfig();
    }

    // Replaces the items of one column, keeping its name.
    void setColumn(int index, const std::string& items)
    {
        Json::Value column = parse(items);
        column.insert(0, config["Columns"][index][0]);
        config["Columns"][index] = column;
    }

    // The items of one column, without its name.
    Json::Value items(int index) const
    {
        Json::Value column = config["Columns"][index];
        Json::Value removed;
        column.removeIndex(0, &removed);
        return column;
    }

    // The output names of rows 1 to 6.
    std::vector<std::string> outputNames() const
    {
        std::vector<std::string> names;
        for (int row = 1; row <= 6; ++row)
            names.push_back(builder.outputName(config, row));
        return names;
    }

    Json::Value config;
    Json::Value output;
};
