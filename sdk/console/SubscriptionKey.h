#pragma once

#include "addresses/LocalObjectAddress.h"
#include "console/SvValueForm.h"
#include "values/OxaType.h"

namespace Kst {

// What one subscription or asynchronous get of a console watches: an SV in
// one value form, every SV of an object, or an object attribute. Ordered
// field by field: object, device number, SV id, attribute id, form.
class SubscriptionKey
{
public:
    SubscriptionKey() = default;
    SubscriptionKey(const LocalObjectAddress& object, ULong deviceNumber, UWord svId, UWord attributeId,
                    SvValueForm form)
        : m_object(object)
        , m_deviceNumber(deviceNumber)
        , m_svId(svId)
        , m_attributeId(attributeId)
        , m_form(form)
    {
    }

    const LocalObjectAddress& getObject() const { return m_object; }
    ULong getDeviceNumber() const { return m_deviceNumber; }
    UWord getSvId() const { return m_svId; }
    UWord getAttributeId() const { return m_attributeId; }
    SvValueForm getForm() const { return m_form; }

    bool operator<(const SubscriptionKey& other) const;
    bool operator==(const SubscriptionKey& other) const;
    bool operator!=(const SubscriptionKey& other) const { return !(*this == other); }

private:
    LocalObjectAddress m_object;
    ULong m_deviceNumber = 0;
    UWord m_svId = 0;
    UWord m_attributeId = 0;
    SvValueForm m_form = SvFormPlain;
};

} // namespace Kst
