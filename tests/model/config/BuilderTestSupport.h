#pragma once

#include "config/MoravexConfigBuilder.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <sstream>
#include <string>

// Loads the shipped templates into a builder of the test's own.
class ShippedTemplates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(builder.loadTemplates(MoravexConfigBuilder::templatesPath(MORAVEX_RESOURCES_DIR), &error)) << error;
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

    MoravexConfigBuilder builder;
};
