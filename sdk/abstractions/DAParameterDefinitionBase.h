/*
 * Holds what a parameter needs apart from its typed limits and acts as the factory interface for
 * it. A definition is built with its values or built empty and then read; after that
 * createParameter can be called as often as parameters are wanted. The typed subclass calls
 * writeBase and readBase before it streams its own fields.
 */
#pragma once

#include "values/OxaString.h"
#include "values/OxaType.h"

#include <memory>

namespace Kst {

class DAParameterBase;
class OxaStream;

// Describes one parameter of a device-abstraction type; every DA of the type
// gets its own parameter made from it.
class DAParameterDefinitionBase
{
public:
    DAParameterDefinitionBase(ULong id, const OxaString& name, ULong flags, ULong width, ULong height,
                              const OxaString& widthProperty, const OxaString& heightProperty);
    DAParameterDefinitionBase();
    virtual ~DAParameterDefinitionBase();

    // Definitions are handled through base pointers, so copying is disabled to rule out slicing.
    DAParameterDefinitionBase(const DAParameterDefinitionBase&) = delete;
    DAParameterDefinitionBase& operator=(const DAParameterDefinitionBase&) = delete;

    ULong getId() const { return m_id; }
    const OxaString& getName() const { return m_name; }
    ULong getWidth() const { return m_width; }
    ULong getHeight() const { return m_height; }
    ULong getFlags() const { return m_flags; }
    const OxaString& getWidthProperty() const { return m_widthProperty; }
    const OxaString& getHeightProperty() const { return m_heightProperty; }
    ULong getConnectionType() const { return m_connectionType; }

    void writeBase(OxaStream& stream) const;
    void readBase(OxaStream& stream);

    // Returns a new parameter that belongs to the caller; the definition keeps no pointer to it.
    virtual std::unique_ptr<DAParameterBase> createParameter() const = 0;
    virtual OxaType getType() const = 0;
    virtual void write(OxaStream& stream) const = 0;
    virtual void read(OxaStream& stream) = 0;

protected:
    // For subclasses only, because the public constructor has no argument for it and sets 0.
    void setConnectionType(ULong connectionType) { m_connectionType = connectionType; }

private:
    ULong m_id;
    OxaString m_name;
    ULong m_width;
    ULong m_height;
    ULong m_flags;
    OxaString m_widthProperty;
    OxaString m_heightProperty;
    ULong m_connectionType;
};

} // namespace Kst
