#pragma once

#include "definitions/DeviceAbstractionDefinition.h"

namespace Kst {

// Borrows a device abstraction of the object or of an enclosing object under
// an id and name of its own. The reference is a name or a script yielding it.
class DAReferenceDefinition : public DeviceAbstractionDefinition
{
public:
    DAReferenceDefinition();
    DAReferenceDefinition(ULong id, ULong interfaceNumber, const OxaString& name, const OxaString& reference,
                          bool referenceIsScript);
    DAReferenceDefinition(ULong id, const OxaString& typeName, const OxaString& name, const OxaString& reference,
                          bool referenceIsScript);
    ~DAReferenceDefinition() override;

    int getType() const override;
    void write(OxaStream& stream) const override;
    void read(OxaStream& stream) override;

    const OxaString& getReference() const { return m_reference; }
    bool isReferenceScript() const { return m_referenceIsScript; }

private:
    OxaString m_reference;
    bool m_referenceIsScript = false;
};

} // namespace Kst
