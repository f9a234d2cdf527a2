#pragma once

#include "objects/Scene.h"

namespace Kst {

// A scene that collects the SVs' default values instead of their current ones.
class DefaultValuesScene : public Scene
{
public:
    DefaultValuesScene(const OxaString& name, UWord number);

    void addSv(SVBase* sv) override;
};

} // namespace Kst
