#pragma once

// Every SDK exception class. This folder sits below values/, so ids are spelled
// as the fixed-width types the SDK's UByte, UWord, Long and ULong stand for.

#include <cstdint>
#include <exception>
#include <string>

namespace Kst {

// Root of every SDK failure. An exception is its message alone; callers tell
// failures apart by class.
class KstException : public std::exception
{
public:
    KstException() = default;
    explicit KstException(const std::string& message);
    KstException(const KstException&) = default;
    KstException& operator=(const KstException&) = default;
    ~KstException() override;

    const char* what() const noexcept override;

    // Appends a context line ("\n" + text) on the way out of a handler.
    void addContext(const std::string& text);

protected:
    void setMessage(const std::string& message) { m_message = message; }

private:
    std::string m_message;
};

// Groups that callers catch as a whole.

class AttributeException : public KstException
{};

class SVException : public KstException
{};

class DAParameterException : public KstException
{};

class DeviceAbstractionException : public KstException
{};

// Attributes

class BadAttributeException : public AttributeException
{
public:
    explicit BadAttributeException(std::uint16_t attributeId);
    explicit BadAttributeException(const std::string& attributeName);
};

class BadAttributeTypeException : public AttributeException
{
public:
    explicit BadAttributeTypeException(std::uint16_t attributeId);
};

class DuplicateAttributeException : public AttributeException
{
public:
    explicit DuplicateAttributeException(std::uint16_t attributeId);
};

// State variables

class BadSVException : public SVException
{
public:
    explicit BadSVException(std::uint16_t svId);
    explicit BadSVException(const std::string& svName);
};

class BadSVTypeException : public SVException
{
public:
    explicit BadSVTypeException(std::uint16_t svId);
    explicit BadSVTypeException(const std::string& className);
};

class DuplicateSVException : public SVException
{
public:
    explicit DuplicateSVException(std::uint16_t svId);
    explicit DuplicateSVException(const std::string& svName);
};

class OwnerNotSetException : public SVException
{
public:
    OwnerNotSetException();
};

// Device abstractions and their parameters

class BadDAParameterException : public DAParameterException
{
public:
    explicit BadDAParameterException(std::uint32_t parameterId);
};

class BadDAParameterIndexException : public DAParameterException
{
public:
    BadDAParameterIndexException(std::uint32_t parameterId, std::uint32_t x, std::uint32_t y);
    // Takes any index type with public x and y members (the DA parameter index).
    template <typename Index>
    BadDAParameterIndexException(std::uint32_t parameterId, const Index& index)
        : BadDAParameterIndexException(parameterId, index.x, index.y)
    {
    }
};

class BadDAParameterTypeException : public DAParameterException
{
public:
    explicit BadDAParameterTypeException(std::uint32_t parameterId);
};

class DuplicateDAParameterException : public KstException
{
public:
    explicit DuplicateDAParameterException(std::uint32_t parameterId);
};

class BadDeviceAbstractionException : public DeviceAbstractionException
{
public:
    // An actual interface of 0 means the device abstraction is missing.
    BadDeviceAbstractionException(std::uint32_t daId, std::uint32_t requiredInterface, std::uint32_t actualInterface);
};

class BadDeviceAbstractionTypeException : public DeviceAbstractionException
{
public:
    explicit BadDeviceAbstractionTypeException(const std::string& typeName);
};

class DuplicateDeviceAbstractionException : public DeviceAbstractionException
{
public:
    explicit DuplicateDeviceAbstractionException(std::uint32_t daId);
};

class NoDAFactoryException : public KstException
{
public:
    NoDAFactoryException();
};

// Objects, nodes and virtual devices

class BadObjectException : public KstException
{
public:
    explicit BadObjectException(std::int32_t objectId);
    explicit BadObjectException(const std::string& objectName);
};

class BadProcessingObjectTypeException : public KstException
{
public:
    explicit BadProcessingObjectTypeException(std::uint16_t classId);
    explicit BadProcessingObjectTypeException(const std::string& className);
};

class BadVDException : public KstException
{
public:
    explicit BadVDException(std::uint8_t vdId);
    explicit BadVDException(const std::string& vdName);
};

class ParentDeviceNotSetException : public KstException
{
public:
    ParentDeviceNotSetException();
};

class ParentNodeNotSetException : public KstException
{
public:
    ParentNodeNotSetException();
};

class ParentPoAlreadySetException : public KstException
{
public:
    ParentPoAlreadySetException();
};

class ParentPoNotSetException : public KstException
{
public:
    ParentPoNotSetException();
};

class MoraeTableContentException : public KstException
{
public:
    MoraeTableContentException();
};

// Values and streams

class OxaStreamReadException : public KstException
{
public:
    OxaStreamReadException();
    explicit OxaStreamReadException(std::int32_t offset);
};

class OxaStreamVersionException : public KstException
{
public:
    OxaStreamVersionException();
};

class OxaStreamWriteException : public KstException
{
public:
    OxaStreamWriteException();
};

class OxaValueTypeException : public KstException
{
public:
    OxaValueTypeException();
};

class UnknownTypeException : public KstException
{
public:
    UnknownTypeException();
};

// Users, console and sockets

class SecurityException : public KstException
{
public:
    explicit SecurityException(const std::string& text);
};

class UserNotFoundException : public KstException
{
public:
    UserNotFoundException();
    explicit UserNotFoundException(const std::string& userName);
};

class ConsoleException : public KstException
{
public:
    explicit ConsoleException(const std::string& text);
};

class SocketException : public KstException
{
public:
    SocketException();
};

} // namespace Kst
