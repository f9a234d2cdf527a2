/*
 * Reads the builder's mode before setting the new one; the destructor puts back what was read.
 */
#include "config/BuildModeScope.h"

#include "config/MoravexConfigBuilder.h"

BuildModeScope::BuildModeScope(MoravexConfigBuilder& builder, const std::string& mode)
    : m_builder(builder)
    , m_previous(builder.buildMode())
{
    m_builder.setBuildMode(mode);
}

BuildModeScope::~BuildModeScope()
{
    m_builder.setBuildMode(m_previous);
}
