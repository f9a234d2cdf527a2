#pragma once

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

// The state-variable and device-abstraction names that the client's
// screens, the setup wizard and the configuration object address by name on
// an object of a class, worked out from the object's attribute values.
class CatalogueNames
{
public:
    // False for a class nothing addresses by name.
    static bool knows(const std::string& className);
    static std::vector<std::string> svNames(const std::string& className, const Json::Value& attributes);
    // DA name -> parameter names.
    static std::map<std::string, std::vector<std::string>> daParameters(const std::string& className,
                                                                        const Json::Value& attributes);
};
