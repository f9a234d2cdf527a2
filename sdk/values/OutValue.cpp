/*
 * Keeps the used flag and the text that OutValue types share; a default-built one is unused, with
 * empty text.
 */
#include "values/OutValue.h"

namespace Kst {

OutValueBase::OutValueBase()
    : m_used(false)
{
}

OutValueBase::OutValueBase(bool used, const OxaString& text)
    : m_used(used)
    , m_text(text)
{
}

OutValueBase::~OutValueBase() = default;

} // namespace Kst
