#include "parsers/XmlValueText.h"

namespace Kst {

namespace {

template <typename Wide, typename Narrow>
Narrow readCutToByte(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    Wide read = 0;
    in >> read;  // no check: a failed read leaves 0 (or the clamped limit)
    return static_cast<Narrow>(read);
}

} // namespace

bool convertXmlText(const std::string& text, std::string& value)
{
    value = text;
    return true;
}

bool convertXmlText(const std::string& text, std::int8_t& value)
{
    value = readCutToByte<std::int16_t, std::int8_t>(text);
    return true;
}

bool convertXmlText(const std::string& text, std::uint8_t& value)
{
    value = readCutToByte<std::uint16_t, std::uint8_t>(text);
    return true;
}

std::string xmlConversionError(const std::string& text, const std::string& what)
{
    return "Could not convert \"" + text + "\" to target type (" + what + ")";
}

} // namespace Kst
