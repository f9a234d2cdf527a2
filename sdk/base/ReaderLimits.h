#pragma once

#include <cstdint>

namespace Kst {

// The limits of everything the model reads from outside: definition, design
// and device-abstraction files, object, settings and design records. Each
// is checked before the work or the allocation it guards; going past one is
// a KstException (XmlException for a document) that names the limit, with
// the element's line where a file is read.
//
// Per item, where the item is read:
// - a device-abstraction parameter holds at most 2^20 elements
//   (DeviceAbstraction::MaxDimensionElements);
// - a naming list (a group's names) is at most 199 characters.
// Scripts have their own limits per Lua state (memory, instructions per
// top-level run, nested runs, pattern length and depth): see
// CLuaVirtualMachine and LuaStringPatterns.
struct ReaderLimits
{
    // Elements of any XML document nested inside one another.
    static constexpr int MaxXmlDepth = 128;
    // Containers (groups, loops, conditions, ports) nested in a class
    // definition; objects nested in objects, in a class's expansion, in a
    // design or in a record; definition members nested in a structure record.
    static constexpr int MaxNesting = 64;
    // Members one class structure expands to, counted over every repetition
    // of every group: state variables, attributes, device abstractions,
    // ports, layouts, bindings and nested objects alike.
    static constexpr std::uint32_t MaxExpandedMembers = 100000;
    // Elements of all the parameters of one device-abstraction instance
    // together.
    static constexpr double MaxDAElements = 4000000;
};

} // namespace Kst
