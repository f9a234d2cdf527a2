/*
 * Maps names to plain pointers, so a store must outlive its entry or be unregistered before it is
 * destroyed.
 */
#include "storage/DataProviderRegistry.h"

#include "base/Exceptions.h"

namespace Kst {

void DataProviderRegistry::registerProvider(const std::string& name, DataBlockProvider* provider)
{
    // emplace leaves an existing entry as it is and reports false, so a duplicate name throws
    // without displacing the first store.
    if (!m_providers.emplace(name, provider).second)
        throw KstException("Provider already exists");
}

void DataProviderRegistry::unregisterProvider(const std::string& name)
{
    m_providers.erase(name);
}

bool DataProviderRegistry::hasProvider(const std::string& name) const
{
    return m_providers.count(name) != 0;
}

DataBlockProvider& DataProviderRegistry::getProvider(const std::string& name) const
{
    const auto found = m_providers.find(name);
    if (found == m_providers.end())
        throw KstException("Data provider does not exist : " + name);
    return *found->second;
}

} // namespace Kst
