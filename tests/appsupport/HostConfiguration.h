#pragma once

#include "appsupport/SharedModelHost.h"
#include "common/MoravexCommand.h"

#include <json/json.h>

#include <string>

namespace KstTest {

// The shared model host's configuration document, from the answer to a get of it
// (null when the answer holds no document).
inline Json::Value hostConfigurationDocument()
{
    auto console = SharedModelHost::login();
    console->send("get \"\\\\Node\\Config\\SV\\Config\"\r\n");
    const std::string line = console->readLine();
    const std::string::size_type open = line.find("\" \"");
    const std::string::size_type close = line.rfind('"');
    Json::Value document;
    if (open != std::string::npos && close > open + 3)
        parseJsonText(line.substr(open + 3, close - open - 3), document, true);
    return document;
}

} // namespace KstTest
