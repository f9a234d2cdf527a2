/*
 * Finds a node's wizard object by name and hands it out through the narrow choice snapshot
 * interface.
 */
#include "wizard/WizardChoiceOperations.h"

#include "base/Exceptions.h"
#include "objects/OxaObject.h"
#include "runtime/ChildObject.h"

WizardChoiceOperations::~WizardChoiceOperations() = default;

WizardChoiceOperations& wizardChoiceOperations(Kst::OxaObject& nodeVD)
{
    Kst::OxaObject& wizard = findChildObject(nodeVD, "Wizard");
    auto* operations = dynamic_cast<WizardChoiceOperations*>(&wizard);
    // The exception carries the class id of the object that was found.
    if (!operations)
        throw Kst::BadProcessingObjectTypeException(wizard.getClassId());
    return *operations;
}
