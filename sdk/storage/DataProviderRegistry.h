#pragma once

#include <map>
#include <string>

namespace Kst {

class DataBlockProvider;

// The stores a console addresses by name; owns none of them.
class DataProviderRegistry
{
public:
    // KstException "Provider already exists" when the name is taken.
    void registerProvider(const std::string& name, DataBlockProvider* provider);
    void unregisterProvider(const std::string& name);
    bool hasProvider(const std::string& name) const;
    // KstException "Data provider does not exist : " and the name.
    DataBlockProvider& getProvider(const std::string& name) const;

private:
    std::map<std::string, DataBlockProvider*> m_providers;
};

} // namespace Kst
