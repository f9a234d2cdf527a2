#pragma once

#include <string>

class MoravexConfigBuilder;

// Sets the builder's mode and puts the previous one back on every way out.
// The caller holds the builder's session.
class BuildModeScope
{
public:
    BuildModeScope(MoravexConfigBuilder& builder, const std::string& mode);
    ~BuildModeScope();
    BuildModeScope(const BuildModeScope&) = delete;
    BuildModeScope& operator=(const BuildModeScope&) = delete;

private:
    MoravexConfigBuilder& m_builder;
    std::string m_previous;
};
