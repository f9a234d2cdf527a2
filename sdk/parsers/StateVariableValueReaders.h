#pragma once

#include "definitions/StructureMember.h"
#include "objects/OxaObjectSettings.h"
#include "parsers/CParser.h"
#include "parsers/XmlElement.h"
#include "values/OxaString.h"
#include "values/OxaValue.h"

#include <functional>
#include <string>

namespace Kst {

// Stores the value an element gives by ID when the element has one, else by
// Name; the value carries the element's location. Nothing is stored when it
// fails, and the message gains the location.
void storeStateVariableValue(const XmlElement& element, const std::function<OxaValue()>& makeValue,
                             OxaObjectSettings& settings);

// One typed value element: the element text as T.
template <typename T>
void readStateVariableValue(const XmlElement& element, OxaObjectSettings& settings)
{
    storeStateVariableValue(
        element, [&element] { return OxaValue(element.text<T>()); }, settings);
}

// The untyped StateVariableValue/SvValue element: the Value attribute, else
// the element text (possibly empty), stored as a String value.
void readUntypedStateVariableValue(const XmlElement& element, OxaObjectSettings& settings);

// Reads the state-variable children of one object instance element into its
// settings, in document order. State-variable declarations go into the
// settings' own structure, made on first need; a non-empty element text
// becomes the declared state variable's value by name.
void readStateVariableValues(const XmlElement& instance, OxaObjectSettings& settings);

// Whether the word declares a state variable (StateVariable or a typed form).
bool declaresStateVariable(const std::string& word);

} // namespace Kst
