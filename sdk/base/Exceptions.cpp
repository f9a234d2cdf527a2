/*
 * Composes the message text for the SDK's exception classes. Messages with one number go through
 * numberText(), longer ones chain a MessageText directly, and names are appended as plain strings.
 * Classes that derive straight from KstException pass the text up to its constructor, while those
 * under a group class set it in their own body. The result is a single stored string, which what()
 * exposes and addContext() extends.
 */
#include "base/Exceptions.h"

#include <locale>
#include <sstream>

namespace Kst {

namespace {

// Numbers in messages read the same under every process locale.
class MessageText
{
public:
    // The classic locale groups no digits, so an id of 12345 reads 12345 even where the process
    // locale would print 12,345.
    MessageText() { m_text.imbue(std::locale::classic()); }

    template <typename T>
    MessageText& operator<<(const T& part)
    {
        m_text << part;
        return *this;
    }

    std::string str() const { return m_text.str(); }

private:
    std::ostringstream m_text;
};

// Number is deduced from the argument, so 16-bit and 32-bit ids print as decimals without a cast.
// An 8-bit id would print as a character and has to be widened by the caller.
template <typename Number>
std::string numberText(const char* prefix, Number number)
{
    return (MessageText() << prefix << number).str();
}

} // namespace

KstException::KstException(const std::string& message)
    : m_message(message)
{
}

KstException::~KstException() = default;

const char* KstException::what() const noexcept
{
    // The pointer leads into m_message, so it holds only until the message is changed or the
    // exception is destroyed.
    return m_message.c_str();
}

// Each call adds below the text already there, so the original failure stays on top and outer
// handlers' context follows. A pointer taken from what() earlier may no longer be valid
// afterwards.
void KstException::addContext(const std::string& text)
{
    m_message += '\n';
    m_message += text;
}

BadAttributeException::BadAttributeException(std::uint16_t attributeId)
{
    // The group class AttributeException has no constructor that takes a message, so the text is
    // set here once the base is built. The SV, parameter and device abstraction groups work the
    // same way.
    setMessage(numberText("Attribute not found. Attrib id = ", attributeId));
}

BadAttributeException::BadAttributeException(const std::string& attributeName)
{
    setMessage("Attribute not found. Attrib name = " + attributeName);
}

BadAttributeTypeException::BadAttributeTypeException(std::uint16_t attributeId)
{
    setMessage(numberText("Attribute type missmatch. Attrib id = ", attributeId));
}

DuplicateAttributeException::DuplicateAttributeException(std::uint16_t attributeId)
{
    setMessage(numberText("Duplicate attribute found. Attrib id = ", attributeId));
}

BadSVException::BadSVException(std::uint16_t svId)
{
    setMessage(numberText("SV not found. SV id = ", svId));
}

BadSVException::BadSVException(const std::string& svName)
{
    setMessage("SV not found. SV name = " + svName);
}

BadSVTypeException::BadSVTypeException(std::uint16_t svId)
{
    setMessage(numberText("SV type missmatch. SV id = ", svId));
}

BadSVTypeException::BadSVTypeException(const std::string& className)
{
    setMessage("SV type missmatch. SV className = " + className);
}

DuplicateSVException::DuplicateSVException(std::uint16_t svId)
{
    setMessage(numberText("SV already exists. SV id = ", svId));
}

DuplicateSVException::DuplicateSVException(const std::string& svName)
{
    setMessage("SV already exists. SV name = " + svName);
}

OwnerNotSetException::OwnerNotSetException()
{
    setMessage("SV Owner not set");
}

BadDAParameterException::BadDAParameterException(std::uint32_t parameterId)
{
    setMessage(numberText("Control not found. Control ID = ", parameterId));
}

BadDAParameterIndexException::BadDAParameterIndexException(std::uint32_t parameterId, std::uint32_t x, std::uint32_t y)
{
    setMessage(
        (MessageText() << "Control index out of bounds. Control ID = " << parameterId << "Index = " << x << ", " << y)
            .str());
}

BadDAParameterTypeException::BadDAParameterTypeException(std::uint32_t parameterId)
{
    setMessage(numberText("Incorrect control type. Control ID = ", parameterId));
}

// Derives from KstException directly, so a handler for DAParameterException does not catch it.
DuplicateDAParameterException::DuplicateDAParameterException(std::uint32_t parameterId)
    : KstException(numberText("Duplicate control found. Control ID = ", parameterId))
{
}

BadDeviceAbstractionException::BadDeviceAbstractionException(std::uint32_t daId, std::uint32_t requiredInterface,
                                                             std::uint32_t actualInterface)
{
    // The interfaces are named only when there is an actual one to compare. For daId 5, required 2
    // and actual 3 the text is "Incorrect device abstraction. Id = 5. Required 2. Actual 3."; with
    // actual 0 it is "Missing device abstraction. Id = 5".
    if (actualInterface == 0)
        setMessage(numberText("Missing device abstraction. Id = ", daId));
    else
        setMessage((MessageText() << "Incorrect device abstraction. Id = " << daId << ". Required " << requiredInterface
                                  << ". Actual " << actualInterface << ".")
                       .str());
}

BadDeviceAbstractionTypeException::BadDeviceAbstractionTypeException(const std::string& typeName)
{
    setMessage("Unknown device abstraction type = " + typeName);
}

DuplicateDeviceAbstractionException::DuplicateDeviceAbstractionException(std::uint32_t daId)
{
    setMessage(numberText("Duplicate device abstraction. Id = ", daId));
}

NoDAFactoryException::NoDAFactoryException()
    : KstException("Device has no device abstraction factory")
{
}

// The id is signed, unlike the attribute and SV ids, so a negative one keeps its minus sign in the
// text.
BadObjectException::BadObjectException(std::int32_t objectId)
    : KstException(numberText("Object not found. Object id = ", objectId))
{
}

BadObjectException::BadObjectException(const std::string& objectName)
    : KstException("Object not found. Object id = " + objectName)
{
}

BadProcessingObjectTypeException::BadProcessingObjectTypeException(std::uint16_t classId)
    : KstException(numberText("Unknown processing object type = ", classId))
{
}

BadProcessingObjectTypeException::BadProcessingObjectTypeException(const std::string& className)
    : KstException("Unknown processing object type = " + className)
{
}

// A stream prints uint8_t as a character: without the cast VD 65 would read "A" instead of 65.
BadVDException::BadVDException(std::uint8_t vdId)
    : KstException(numberText("VD not found. VD id = ", static_cast<unsigned>(vdId)))
{
}

BadVDException::BadVDException(const std::string& vdName)
    : KstException("VD not found. VD name = " + vdName)
{
}

ParentDeviceNotSetException::ParentDeviceNotSetException()
    : KstException("Node parent device not set.")
{
}

ParentNodeNotSetException::ParentNodeNotSetException()
    : KstException("VD parent node not set.")
{
}

ParentPoAlreadySetException::ParentPoAlreadySetException()
    : KstException("PO parent already set.")
{
}

ParentPoNotSetException::ParentPoNotSetException()
    : KstException("PO parent not set.")
{
}

MoraeTableContentException::MoraeTableContentException()
    : KstException("Invalid Morae Table")
{
}

OxaStreamReadException::OxaStreamReadException()
    : KstException("Stream read error")
{
}

// The offset is appended in decimal, so 12 gives "Stream read error at offset 12".
OxaStreamReadException::OxaStreamReadException(std::int32_t offset)
    : KstException(numberText("Stream read error at offset ", offset))
{
}

OxaStreamVersionException::OxaStreamVersionException()
    : KstException("Incompatible stream version")
{
}

OxaStreamWriteException::OxaStreamWriteException()
    : KstException("Stream write error")
{
}

OxaValueTypeException::OxaValueTypeException()
    : KstException("OxaValue type missmatch")
{
}

UnknownTypeException::UnknownTypeException()
    : KstException("Unknown Oxanet type")
{
}

SecurityException::SecurityException(const std::string& text)
    : KstException("Security exception : " + text)
{
}

UserNotFoundException::UserNotFoundException()
    : KstException("User not found")
{
}

UserNotFoundException::UserNotFoundException(const std::string& userName)
    : KstException("User not found : " + userName)
{
}

// The text is taken over unchanged. Console::execute() shows it after "error " for commands
// outside takesPath(), and echoes the typed path instead for those inside it.
ConsoleException::ConsoleException(const std::string& text)
    : KstException(text)
{
}

SocketException::SocketException()
    : KstException("Socket exception")
{
}

} // namespace Kst
