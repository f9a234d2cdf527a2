/*
 * Wraps the object model's lookups, value reads and parameter writes so that derived classes share
 * one way of making them. The SV helpers act as the internal requester, and results are handed
 * back without caching, so a class that needs one often keeps it itself. Failures surface as
 * exceptions, not as null results.
 */
#include "objects/ProcessingObject.h"

#include "abstractions/DeviceAbstraction.h"
#include "base/Exceptions.h"
#include "common/ChildObject.h"
#include "laws/ControlLawStringFormat.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "common/SignalChainConfig.h"
#include "objects/VD.h"
#include "statevars/ISVDefinitionBase.h"
#include "statevars/SVBase.h"

#include <string>

ProcessingObject::ProcessingObject(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                                   const Kst::OxaObjectStructureBase* structure)
    : Kst::OxaObject(objectId, classId, name, structure)
{
}

ProcessingObject::ProcessingObject(Kst::UWord classId)
    : Kst::OxaObject(classId)
{
}

ProcessingObject::~ProcessingObject() = default;

Kst::OxaString ProcessingObject::numbered(const char* group, unsigned number)
{
    return Kst::OxaString(std::string(group) + "_" + std::to_string(number));
}

Kst::UWord ProcessingObject::svIdOf(const Kst::OxaString& name)
{
    return getSvId(name, Kst::InternalAddress(), true);
}

Kst::OxaString ProcessingObject::definitionName(Kst::SVBase& sv)
{
    return sv.getDefinition()->getName();
}

// Goes through the SV's own text conversion, so callers can compare a setting by its shown entry,
// as RealTimeAnalyser does with "Slow" and "Fast". The format asks for stripped zeros.
Kst::OxaString ProcessingObject::valueText(Kst::SVBase& sv)
{
    return sv.getValueString(Kst::InternalAddress(), Kst::ControlLawStringFormat(6, Kst::StringFormat::StripZeros),
                             false);
}

void ProcessingObject::setParameter(Kst::DeviceAbstraction& da, const char* name, double value, Kst::ULong x,
                                    Kst::ULong y)
{
    da.setParameterDoubleByName(Kst::OxaString(name), value, Kst::DAParameterIndex(x, y));
}

// The reference belongs to an object found in the node's VD, so the caller must not delete it. The
// cast result is checked before use, so a "Config" of another class raises BadObjectException with
// its name.
SignalChainConfig& ProcessingObject::signalChainConfig()
{
    Kst::OxaObject& found = findChildObject(*getDevice()->getNode().getNodeVD(), "Config");
    auto* config = dynamic_cast<SignalChainConfig*>(&found);
    if (!config)
        throw Kst::BadObjectException(found.getName());
    return *config;
}
