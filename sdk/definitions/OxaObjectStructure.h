#pragma once

#include "definitions/OxaObjectStructureBase.h"

namespace Kst {

// The class structure of a processing object or virtual device. So far an
// empty class description without member tree: it derives no SV names.
class OxaObjectStructure : public OxaObjectStructureBase
{
public:
    OxaObjectStructure();
    ~OxaObjectStructure() override;

    OxaObjectStructureBase* cloneBase() const override;
    OxaObjectStructure* clone() const;
    void getSvName(UWord svId, OxaString& name) override;
    UWord getSvId(const OxaString& name) override;
    bool hasSvName(const OxaString& name) override;
    bool hasCompactNames() const { return m_compactNames; }

private:
    bool m_compactNames = false;
};

} // namespace Kst
