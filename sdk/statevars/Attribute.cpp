#include "statevars/Attribute.h"

#include "base/Exceptions.h"
#include "definitions/OxaTypeFactory.h"

#include <memory>

namespace Kst {

AttributeBase* readAttribute(OxaStream& stream)
{
    const OxaType type = static_cast<OxaType>(stream.readUByte());
    try {
        std::unique_ptr<AttributeBase> attribute(getTypeFactory(static_cast<UByte>(type)).createAttribute());
        attribute->read(stream);
        return attribute.release();
    } catch (const UnknownTypeException&) {
        throw OxaStreamReadException();
    }
}

} // namespace Kst
