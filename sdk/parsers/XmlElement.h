#pragma once

#include "parsers/XmlAttribute.h"
#include "parsers/XmlException.h"
#include "parsers/XmlValueText.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

class TiXmlElement;
class TiXmlNode;

namespace Kst {

// A handle on one element of an XmlDocument. It does not own the element and
// stays valid as long as its document lives. A default-constructed handle is
// null; "find" operations answer a null handle when nothing matches.
class XmlElement
{
public:
    // The child elements of an element or document in document order;
    // comments, text and declarations are not visited.
    class Children
    {
    public:
        class iterator
        {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = XmlElement;
            using difference_type = std::ptrdiff_t;
            using pointer = const XmlElement*;
            using reference = XmlElement;

            iterator() = default;
            explicit iterator(const TiXmlElement* element)
                : m_element(element)
            {
            }

            XmlElement operator*() const { return XmlElement(m_element); }
            iterator& operator++();
            iterator operator++(int)
            {
                iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const iterator& other) const { return m_element == other.m_element; }
            bool operator!=(const iterator& other) const { return m_element != other.m_element; }

        private:
            const TiXmlElement* m_element = nullptr;
        };

        explicit Children(const TiXmlNode* parent)
            : m_parent(parent)
        {
        }

        iterator begin() const;
        iterator end() const { return iterator(); }

    private:
        const TiXmlNode* m_parent;
    };

    XmlElement() = default;
    explicit XmlElement(const TiXmlElement* element)
        : m_element(element)
    {
    }

    bool isNull() const { return m_element == nullptr; }
    explicit operator bool() const { return m_element != nullptr; }
    bool operator==(const XmlElement& other) const { return m_element == other.m_element; }
    bool operator!=(const XmlElement& other) const { return m_element != other.m_element; }

    std::string name() const;
    // Line of the element's start tag in its source, counted from 1.
    int line() const;

    Children children() const;
    // The first child element of that name; firstChild fails when there is none.
    XmlElement firstChild(const std::string& name) const;
    XmlElement findChild(const std::string& name) const;

    bool hasAttribute(const std::string& name) const;
    // The attribute's text as written, or nullptr when the attribute is absent.
    const std::string* findAttributeText(const std::string& name) const;
    // The element's attributes in document order.
    std::vector<XmlAttribute> attributes() const;

    // Reads a required attribute as T.
    template <typename T>
    T attribute(const std::string& name) const
    {
        T value{};
        getAttribute(name, value, true);
        return value;
    }

    // Reads the attribute into value; answers whether it was present. An absent
    // attribute fails when required, else leaves value unchanged.
    template <typename T>
    bool getAttribute(const std::string& name, T& value, bool required = true) const
    {
        const std::string* text = findAttributeText(name);
        if (!text) {
            if (required)
                throw XmlException(missingAttributeMessage(name));
            return false;
        }
        if (!convertXmlText(*text, value))
            throw XmlException(xmlConversionError(*text, attributeDescription(name)));
        return true;
    }

    template <typename T>
    T attributeOr(const std::string& name, T fallback) const
    {
        getAttribute(name, fallback, false);
        return fallback;
    }

    // The element's text, or nullptr when it has none (an empty element).
    const std::string* findText() const;

    // Reads the required element text as T.
    template <typename T = std::string>
    T text() const
    {
        T value{};
        getText(value, true);
        return value;
    }

    // Reads the element text into value; answers whether there was text. Missing
    // text fails when required, else leaves value unchanged.
    template <typename T>
    bool getText(T& value, bool required = true) const
    {
        const std::string* text = findText();
        if (!text) {
            if (required)
                throw XmlException(missingTextMessage());
            return false;
        }
        if (!convertXmlText(*text, value))
            throw XmlException(xmlConversionError(*text, textDescription()));
        return true;
    }

    const TiXmlElement* raw() const { return m_element; }

private:
    const TiXmlElement& checked() const;
    std::string missingAttributeMessage(const std::string& name) const;
    std::string missingTextMessage() const;
    std::string attributeDescription(const std::string& name) const;
    std::string textDescription() const;

    const TiXmlElement* m_element = nullptr;
};

} // namespace Kst
