/*
 * Walks a TinyXML tree through non-owning handles. Reads go through checked(), so a null handle
 * throws XmlException instead of being dereferenced. The attribute and text getters of the header
 * build on the find methods here, which return pointers, and use the message builders here when a
 * value is missing or does not convert.
 */
#include "parsers/XmlElement.h"

#include <tinyxml.h>

namespace Kst {

XmlElement::Children::iterator& XmlElement::Children::iterator::operator++()
{
    // A null position stays null, so stepping past the last element or from end() leaves the
    // iterator equal to end().
    if (m_element)
        m_element = m_element->NextSiblingElement();
    return *this;
}

XmlElement::Children::iterator XmlElement::Children::begin() const
{
    return iterator(m_parent ? m_parent->FirstChildElement() : nullptr);
}

const TiXmlElement& XmlElement::checked() const
{
    if (!m_element)
        throw XmlException("Access to a null XML element");
    return *m_element;
}

std::string XmlElement::name() const
{
    return checked().ValueStr();
}

int XmlElement::line() const
{
    return checked().Row();
}

XmlElement::Children XmlElement::children() const
{
    // Throws at once on a null handle, before any iteration starts.
    return Children(&checked());
}

XmlElement XmlElement::firstChild(const std::string& name) const
{
    XmlElement child = findChild(name);
    if (!child)
        throw XmlException("Child element \"" + name + "\" missing in element \"" + this->name() + "\"");
    return child;
}

XmlElement XmlElement::findChild(const std::string& name) const
{
    // No match gives a null handle, but calling this on a null handle throws.
    return XmlElement(checked().FirstChildElement(name));
}

bool XmlElement::hasAttribute(const std::string& name) const
{
    // Tests the pointer, not the text, so an attribute with an empty value counts as present.
    return findAttributeText(name) != nullptr;
}

const std::string* XmlElement::findAttributeText(const std::string& name) const
{
    return checked().Attribute(name);
}

std::vector<XmlAttribute> XmlElement::attributes() const
{
    std::vector<XmlAttribute> result;
    for (const TiXmlAttribute* a = checked().FirstAttribute(); a; a = a->Next())
        result.emplace_back(a->NameTStr(), a->ValueStr());
    return result;
}

const std::string* XmlElement::findText() const
{
    // Comments before the text do not hide it; a child element before any
    // text means the element has none of its own.
    for (const TiXmlNode* node = checked().FirstChild(); node; node = node->NextSibling()) {
        // The first text node decides: "a<b/>c" gives "a", while "<b/>c" gives nullptr.
        if (const TiXmlText* text = node->ToText())
            return &text->ValueStr();
        if (node->Type() != TiXmlNode::TINYXML_COMMENT)
            return nullptr;
    }
    return nullptr;
}

std::string XmlElement::missingAttributeMessage(const std::string& name) const
{
    return "Attribute \"" + name + "\" missing in element \"" + this->name() + "\"";
}

std::string XmlElement::missingTextMessage() const
{
    return "Text missing in element \"" + name() + "\"";
}

std::string XmlElement::attributeDescription(const std::string& name) const
{
    return "attribute \"" + name + "\" of element \"" + this->name() + "\"";
}

std::string XmlElement::textDescription() const
{
    return "text of element \"" + name() + "\"";
}

} // namespace Kst
