#include "parsers/XmlDocument.h"

#include <tinyxml.h>

#include <utility>

namespace Kst {

XmlDocument::XmlDocument(std::string source)
    : m_document(std::make_unique<TiXmlDocument>())
    , m_source(std::move(source))
{
}

XmlDocument::XmlDocument(XmlDocument&& other) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlDocument XmlDocument::load(const std::string& path)
{
    XmlDocument document(path);
    document.m_document->LoadFile(path.c_str());
    document.raiseIfFailed("load XML file");
    return document;
}

XmlDocument XmlDocument::parse(const std::string& text, const std::string& sourceName)
{
    XmlDocument document(sourceName);
    document.m_document->Parse(text.c_str());
    document.raiseIfFailed("parse XML");
    return document;
}

void XmlDocument::raiseIfFailed(const char* action) const
{
    const TiXmlDocument& d = *m_document;
    if (!d.Error()) {
        // A text of only comments or a declaration parses but holds no document.
        if (!d.FirstChildElement())
            throw XmlException(std::string("Could not ") + action + " " + m_source + ": no element");
        return;
    }
    std::string message = std::string("Could not ") + action + " " + m_source + ": " + d.ErrorDesc();
    if (d.ErrorId() != TiXmlBase::TIXML_ERROR_OPENING_FILE && d.ErrorRow() > 0)
        message += " (line " + std::to_string(d.ErrorRow()) + ", column " + std::to_string(d.ErrorCol()) + ")";
    throw XmlException(message);
}

XmlElement::Children XmlDocument::children() const
{
    return XmlElement::Children(m_document.get());
}

XmlElement XmlDocument::firstChild(const std::string& name) const
{
    XmlElement child = findChild(name);
    if (!child)
        throw XmlException("Element \"" + name + "\" missing in document " + m_source);
    return child;
}

XmlElement XmlDocument::findChild(const std::string& name) const
{
    return XmlElement(m_document->FirstChildElement(name));
}

} // namespace Kst
