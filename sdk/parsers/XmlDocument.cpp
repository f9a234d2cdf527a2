/*
 * Loads XML from a file or a string through TinyXML and gives access to its top-level elements.
 * load and parse both scan the raw text for excessive nesting first, then let TinyXML build the
 * tree, then turn its error state into an XmlException, so a caller receives only a document with
 * at least one element. The elements handed out refer to nodes that the document owns, so it must
 * outlive them.
 */
#include "parsers/XmlDocument.h"

#include "base/ReaderLimits.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

namespace Kst {

namespace {

// Position after the first `end` at or after `from`, or the text's end.
std::size_t skipPast(const std::string& text, std::size_t from, const char* end)
{
    const std::size_t found = text.find(end, from);
    return found == std::string::npos ? text.size() : found + std::strlen(end);
}

// The parser recurses once per nested element: a document nested deeper
// than the limit is refused before it is parsed. Comments, declarations,
// CDATA and quoted attribute values (which may hold a "<") are skipped.
void checkNesting(const std::string& text, const std::string& source)
{
    // Counts open elements: in "<a><b/></a>" the depth goes to 1, stays there for the self-closed
    // b, and returns to 0.
    int depth = 0;
    std::size_t i = 0;
    while ((i = text.find('<', i)) != std::string::npos) {
        if (text.compare(i, 4, "<!--") == 0) {
            i = skipPast(text, i + 4, "-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i = skipPast(text, i + 9, "]]>");
        } else if (text.compare(i, 2, "<?") == 0) {
            i = skipPast(text, i + 2, "?>");
        } else if (text.compare(i, 2, "<!") == 0 || text.compare(i, 2, "</") == 0) {
            if (text[i + 1] == '/')
                --depth;
            i = skipPast(text, i + 2, ">");
        } else {
            const std::size_t start = i++;
            char quote = 0;
            // A ">" inside quotes does not end the tag, as in <a t="x>y">; only the same quote
            // character that opened the value closes it.
            for (; i < text.size() && (quote || text[i] != '>'); ++i) {
                if (quote && text[i] == quote)
                    quote = 0;
                else if (!quote && (text[i] == '"' || text[i] == '\''))
                    quote = text[i];
            }
            const bool empty = i < text.size() && text[i - 1] == '/';
            // With a limit of 2, "<a><b><c>" is refused at c, where the depth would become 3. The
            // short circuit keeps self-closed elements out of the count.
            if (!empty && ++depth > ReaderLimits::MaxXmlDepth) {
                const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start), '\n');
                throw XmlException("Could not parse XML " + source + ": elements nested deeper than "
                                   + std::to_string(ReaderLimits::MaxXmlDepth) + " (line " + std::to_string(line)
                                   + ")");
            }
        }
    }
}

} // namespace

XmlDocument::XmlDocument(std::string source)
    : m_document(std::make_unique<TiXmlDocument>())
    , m_source(std::move(source))
{
}

// Defaulted here, where tinyxml.h is included, because destroying the held TiXmlDocument needs its
// complete type.
XmlDocument::XmlDocument(XmlDocument&& other) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept = default;
XmlDocument::~XmlDocument() = default;

XmlDocument XmlDocument::load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that does not open skips the scan, and LoadFile below then reports the failure.
    if (file)
        checkNesting(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), path);
    XmlDocument document(path);
    document.m_document->LoadFile(path.c_str());
    document.raiseIfFailed("load XML file");
    return document;
}

XmlDocument XmlDocument::parse(const std::string& text, const std::string& sourceName)
{
    checkNesting(text, sourceName);
    XmlDocument document(sourceName);
    document.m_document->Parse(text.c_str());
    document.raiseIfFailed("parse XML");
    return document;
}

// Must run after each load or parse, since TinyXML records errors in the document instead of
// throwing. The action words go into the message.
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
    // A file that could not be opened has no position to report, so row and column are added only
    // for errors within the text.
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
    // findChild wraps a null pointer when no top-level element has the name, and such an element
    // tests false.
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
