/*
 * Ties class ids and class names to the C++ classes that implement them. The constructor builds
 * one factory per row through creator() and keeps it in objects, then builds the node's creator.
 * registerModelObjectCreators() makes the table once, before it reads the definition files, and
 * onModelThreadFinished() drops it.
 */
#include "runtime/ModelObjectCreators.h"

#include "config/MoravexConfig.h"
#include "objects/Compressor.h"
#include "objects/DanteCard.h"
#include "objects/GEQ.h"
#include "objects/Hwl.h"
#include "objects/Limiter.h"
#include "objects/MoravexSettings.h"
#include "objects/OxaObjectCreator.h"
#include "objects/PEQ.h"
#include "objects/RTA.h"
#include "objects/WexXcard.h"
#include "objects/zelAGC.h"
#include "objects/zelAutoEQPEQ.h"
#include "objects/zelCrossover.h"
#include "objects/zelGate.h"
#include "objects/zelLevelAndClipMeter.h"
#include "objects/zelMoravexFixedRouter.h"
#include "objects/zelMoravexMixer.h"
#include "objects/zelMoravexRTARouter.h"
#include "objects/zelMoravexRouter1ofN.h"
#include "objects/zelPeakRTA.h"
#include "objects/zelSignalGen.h"
#include "objects/zelZq8InputMeters.h"
#include "wizard/zelMoravexWizard.h"

namespace {

// Returns the base type, so that factories for different T fit one vector. T may repeat: ids 1705
// and 1729 give two factories, both for PEQ.
template <class T>
std::unique_ptr<Kst::OxaObjectFactory> creator(Kst::UWord classId, const char* name)
{
    return std::make_unique<Kst::OxaObjectCreator<T>>(classId, Kst::OxaString(name));
}

} // namespace

ModelObjectCreators::ModelObjectCreators()
{
    // One row per class that has code of its own, in registration order.
    objects.push_back(creator<GEQ>(1700, "Geq"));
    objects.push_back(creator<Compressor>(1727, "zelMoraCompressor"));
    objects.push_back(creator<Limiter>(1728, "zelMoraLimiter"));
    objects.push_back(creator<PEQ>(1705, "Peq"));
    objects.push_back(creator<PEQ>(1729, "zelMoraPEQ"));
    objects.push_back(creator<zelAutoEQPEQ>(1712, "SonabrickZq8AutoEQPEQ"));
    objects.push_back(creator<zelAutoEQPEQ>(1744, "zelMoraAutoEQPEQ"));
    objects.push_back(creator<RTA>(1708, "RTA"));
    objects.push_back(creator<zelPeakRTA>(1747, "zelPeakRTA"));
    objects.push_back(creator<Hwl>(1722, "SonabrickHwl"));
    objects.push_back(creator<zelCrossover>(1706, "SonabrickCrossover"));
    objects.push_back(creator<zelCrossover>(1735, "MoravexCrossover"));
    objects.push_back(creator<zelZq8InputMeters>(1720, "zelSonabrickZq8InputMeters"));
    // Both generator ids share zelSignalGen, so a change to that class reaches 1725 and 1746
    // alike.
    objects.push_back(creator<zelSignalGen>(1725, "SonabrickSignalGenerator"));
    objects.push_back(creator<zelSignalGen>(1746, "zelMoraSignalGenerator"));
    objects.push_back(creator<zelMoravexWizard>(1736, "zelMoravexWizard"));
    // The wizard's choice record has no behaviour of its own.
    objects.push_back(creator<Kst::OxaObject>(1737, "zelMoravexWizardChoices"));
    // The id comes from the class itself, so it is changed there and not in this row.
    objects.push_back(creator<MoravexConfig>(MoravexConfig::ClassId, "MoravexConfig"));
    objects.push_back(creator<MoravexSettings>(1743, "MoravexSettings"));
    objects.push_back(creator<zelMoravexRouter1ofN>(1717, "zelMoravexRouter1ofN"));
    objects.push_back(creator<zelMoravexFixedRouter>(1718, "zelMoravexFixedRouter"));
    objects.push_back(creator<zelMoravexMixer>(1719, "zelMoravexMixer"));
    objects.push_back(creator<zelLevelAndClipMeter>(1734, "zelLevelAndClipMeter"));
    objects.push_back(creator<zelMoravexRTARouter>(1745, "zelMoravexRTARouter"));
    objects.push_back(creator<zelAGC>(1739, "zelAGC"));
    objects.push_back(creator<zelGate>(1726, "zelGate"));
    objects.push_back(creator<WexXcard>(1748, "WexX"));
    objects.push_back(creator<DanteCard>(1749, "Dante"));

    // The same name stands in ModelRuntime.cpp as NodeClassName, which nameNode() writes into the
    // node's attribute 0; change both together.
    node = std::make_unique<Kst::VDCreator<zelMoravexNode>>(NodeClassId, "zelSonabrickMORAVEX");
}

// Members go in reverse order of declaration: the node's creator first, then the object factories.
// On the model thread this comes after Kst::exitLibrary().
ModelObjectCreators::~ModelObjectCreators() = default;
