/*
 * Switches an EQ between manual settings, kept in a scene, and curves that subclasses show.
 * onSvChange drives this: a selector change recalls the scene or shows a curve, and a band edit
 * updates the scene. init must come first, as it fills the scene and creates the console.
 */
#include "objects/EqObject.h"

#include "console/Console.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "statevars/SVBase.h"

EqObject::EqObject(Kst::ULong objectId, Kst::UWord classId, const Kst::OxaString& name,
                   const Kst::OxaObjectStructureBase* structure)
    : ProcessingObject(objectId, classId, name, structure)
    , restoreScene("restore", 0)
{
}

EqObject::EqObject(Kst::UWord classId)
    : ProcessingObject(classId)
    , restoreScene("restore", 0)
{
}

// Defined here, where Console is a complete type, as unique_ptr needs that to delete it.
EqObject::~EqObject() = default;

void EqObject::init(const Kst::OxaObjectSettings& settings)
{
    ProcessingObject::init(settings);
    for (Kst::UWord id : sceneSvIds())
        restoreScene.addSv(&svById(id));
    eqConsole = std::make_unique<Kst::Console>(getDevice()->getInterface(), false);
}

void EqObject::onSvChange(Kst::SVBase* sv, bool changed, const Kst::GlobalAddress& source)
{
    ProcessingObject::onSvChange(sv, changed, source);
    // Without the source test, band values written by a curve would count as edits and set the
    // selector back to manual.
    if (!isActive() || isOwnSource(source) || !changed)
        return;
    if (sv->getId() == SelectorId) {
        const Kst::OxaString text = valueText(*sv);
        if (text == manualText())
            recallScene();
        else
            showCurve(text);
    } else if (isBandEdit(*sv)) {
        if (svValue<Kst::UByte>(SelectorId) == manualValue()) {
            restoreScene.addSv(sv);
        } else {
            // What shows becomes the manual settings; the manual choice then
            // recalls exactly that.
            storeScene();
            storeSv<Kst::UByte>(SelectorId, manualValue());
        }
    }
}

void EqObject::storeScene()
{
    getDevice()->getNode().storeScene(restoreScene);
}

void EqObject::recallScene()
{
    getDevice()->getNode().recallScene(restoreScene, Kst::InternalAddress());
}

void EqObject::flattenGains(unsigned count)
{
    // A count of 3 flattens SVs 6, 16 and 26.
    for (unsigned band = 0; band < count; ++band)
        svById(bandGainId(band)).setValueUnits(0.0, getObjectAddress(), true);
}
