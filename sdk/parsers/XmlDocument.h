#pragma once

#include "parsers/XmlElement.h"

#include <memory>
#include <string>

class TiXmlDocument;

namespace Kst {

// A parsed XML document. It owns its elements; XmlElement handles taken from
// it stay valid while it lives. Move-only.
class XmlDocument
{
public:
    // Both fail with XmlException when the text cannot be read or parsed.
    static XmlDocument load(const std::string& path);
    static XmlDocument parse(const std::string& text, const std::string& sourceName = "text");

    XmlDocument(XmlDocument&& other) noexcept;
    XmlDocument& operator=(XmlDocument&& other) noexcept;
    ~XmlDocument();

    // The file path or the source name the document was read from.
    const std::string& source() const { return m_source; }

    // Top-level elements, as on XmlElement.
    XmlElement::Children children() const;
    XmlElement firstChild(const std::string& name) const;
    XmlElement findChild(const std::string& name) const;

private:
    explicit XmlDocument(std::string source);
    void raiseIfFailed(const char* action) const;

    std::unique_ptr<TiXmlDocument> m_document;
    std::string m_source;
};

} // namespace Kst
