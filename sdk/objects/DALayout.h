#pragma once

#include "objects/DALayoutElement.h"
#include "objects/WireEnd.h"

#include <map>
#include <utility>
#include <vector>

namespace Kst {

class OxaObject;

// How signal passes through an object: its elements in order, connected
// as one or more single paths (type 0) or pairwise (type 1).
class DALayout
{
public:
    static constexpr int SinglePath = 0;
    static constexpr int Auto = 1;

    typedef std::map<WireEnd, WireEnd> WireMap;
    typedef std::vector<DALayoutElement> ElementList;

    DALayout()
        : m_type(SinglePath)
    {
    }
    explicit DALayout(int type)
        : m_type(type)
    {
    }
    DALayout(const DALayout&) = default;
    DALayout& operator=(const DALayout&) = default;

    void addElement(const OxaString& name, const StructureMember& member, const DAParameterIndex& index);
    int getType() const { return m_type; }
    const ElementList& getElements() const { return m_elements; }

    // Enters destination end -> source end for every connection; an entry
    // already present for a destination is replaced.
    void wire(OxaObject& object, WireMap& wires) const;

private:
    void wireSinglePath(OxaObject& object, WireMap& wires) const;
    void wireAuto(OxaObject& object, WireMap& wires) const;
    static WireEnd makeInputPortEnd(OxaObject& object, const DALayoutElement& element);
    static WireEnd makeOutputPortEnd(OxaObject& object, const DALayoutElement& element);
    static WireEnd makeToDAEnd(OxaObject& object, const DALayoutElement& element);
    static WireEnd makeFromDAEnd(OxaObject& object, const DALayoutElement& element);
    // First the end at the DA's input parameter, then the one at its output.
    static std::pair<WireEnd, WireEnd> makeLayoutDAEnds(OxaObject& object, const DALayoutElement& element);

    int m_type;
    ElementList m_elements;
};

} // namespace Kst
