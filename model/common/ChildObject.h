#pragma once

#include <string>

namespace Kst {
class OxaObject;
} // namespace Kst

// The direct child of that name, matched exactly first and then ignoring
// case, looked up with the model's own (internal) identity; the object
// model's BadObjectException when there is none.
Kst::OxaObject& findChildObject(Kst::OxaObject& parent, const std::string& name);
