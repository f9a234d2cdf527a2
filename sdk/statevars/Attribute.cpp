/*
 * Reads a type code, lets the matching type factory create an attribute and has that attribute
 * read its own record.
 */
#include "statevars/Attribute.h"

#include "base/Exceptions.h"
#include "definitions/OxaTypeFactory.h"

#include <memory>

namespace Kst {

std::unique_ptr<AttributeBase> readAttribute(OxaStream& stream)
{
    const OxaType type = static_cast<OxaType>(stream.readUByte());
    try {
        std::unique_ptr<AttributeBase> attribute = getTypeFactory(static_cast<UByte>(type)).createAttribute();
        attribute->read(stream);
        return attribute;
    } catch (const UnknownTypeException&) {
        // Also covers an UnknownTypeException raised while the record is read.
        throw OxaStreamReadException();
    }
}

} // namespace Kst
