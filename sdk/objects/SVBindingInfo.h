/*
 * Describes a binding as a copyable value: ids for the SV, device abstraction and parameter, an
 * element index, an optional script and two flags. It holds ids rather than pointers, so it can be
 * streamed and compared without the objects it refers to.
 */
#pragma once

#include "abstractions/DAParameterIndex.h"
#include "values/OxaString.h"
#include "values/OxaType.h"

namespace Kst {

class OxaStream;

// What one binding ties together: an SV of an object and one element of a
// parameter of one of its device abstractions.
class SVBindingInfo
{
public:
    SVBindingInfo();
    SVBindingInfo(UWord svId, ULong daId, ULong parameterId, const OxaString& script, bool rawCopy, bool onChange,
                  const DAParameterIndex& index);
    SVBindingInfo(const SVBindingInfo&) = default;
    SVBindingInfo& operator=(const SVBindingInfo&) = default;
    virtual ~SVBindingInfo() = default;

    // Virtual like read, so a derived class that extends the record should override both together.
    virtual void write(OxaStream& stream) const;
    virtual void read(OxaStream& stream);

    UWord getSvId() const { return m_svId; }
    ULong getDAId() const { return m_daId; }
    ULong getParameterId() const { return m_parameterId; }
    const DAParameterIndex& getIndex() const { return m_index; }
    const OxaString& getScript() const { return m_script; }
    bool isRawCopy() const { return m_rawCopy; }
    bool isOnChange() const { return m_onChange; }

    bool operator==(const SVBindingInfo& other) const;
    // Defined through operator==, so the two cannot disagree when a field is added there.
    bool operator!=(const SVBindingInfo& other) const { return !(*this == other); }

private:
    UWord m_svId;
    ULong m_daId;
    ULong m_parameterId;
    DAParameterIndex m_index;
    OxaString m_script;
    bool m_rawCopy;
    bool m_onChange;
};

} // namespace Kst
