#pragma once

namespace Kst {
class Node;
class OxaObject;
} // namespace Kst

// The node of the device the configuration object is in; Kst::KstException
// while it is in none.
Kst::Node& configNode(Kst::OxaObject& config);
