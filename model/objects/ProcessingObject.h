#pragma once

#include "addresses/InternalAddress.h"
#include "objects/OxaObject.h"

namespace Kst {
class DeviceAbstraction;
class SVBase;
} // namespace Kst

class SignalChainConfig;

// The base of the processor's own classes. The object model builds what the
// definition describes; a class caches its lookups in init and reacts to
// changes. Lookups and writes here are made the way the model makes its own:
// with the internal requester and exact names, and each failing lookup raises
// the object model's exception.
class ProcessingObject : public Kst::OxaObject
{
public:
    ProcessingObject(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                     const Kst::OxaObjectStructureBase* structure);
    // For an object about to be read from a stream.
    explicit ProcessingObject(Kst::UWord classId);
    ~ProcessingObject() override;

    // A DA parameter's full id: the DA type above the parameter's own ID.
    static constexpr Kst::ULong fullParameterId(Kst::ULong daType, Kst::ULong parameterId)
    {
        return (daType << 16) + parameterId;
    }
    // A group level of a generated member name: "Channel_3", to be joined by
    // "_" with the next level or the member ("Channel_3_Clip").
    static Kst::OxaString numbered(const char* group, unsigned number);

protected:
    Kst::UWord svIdOf(const Kst::OxaString& name);
    Kst::SVBase& svById(Kst::UWord svId) { return *getSv(svId, Kst::InternalAddress()); }
    template <class T>
    T svValue(Kst::UWord svId)
    {
        return getSvValue<T>(svId, Kst::InternalAddress());
    }
    // A full set that the object itself hears of again.
    template <class T>
    void storeSv(Kst::UWord svId, const T& value)
    {
        setSvValue<T>(svId, value, Kst::InternalAddress());
    }
    template <class T>
    T attribute(const Kst::OxaString& name)
    {
        return getAttributeValue<T>(getAttributeId(name));
    }

    // The name of the SV's definition, which the classes compare.
    static Kst::OxaString definitionName(Kst::SVBase& sv);
    // The text the SV shows for its value: its enum entry where it has one.
    static Kst::OxaString valueText(Kst::SVBase& sv);

    // Changes this object made as itself, which it does not react to.
    bool isOwnChange(const Kst::GlobalAddress& source) const { return source == getObjectAddress(); }

    // Parameter writes by name at element (x, y), as the classes make them.
    static void setParameter(Kst::DeviceAbstraction& da, const char* name, double value, Kst::ULong x,
                             Kst::ULong y = 0);

    // The configuration object "Config" of the node's own VD; the lookup's
    // exception when there is none or it is of another class.
    SignalChainConfig& signalChainConfig();
};
