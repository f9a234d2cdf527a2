#pragma once

#include "values/OxaString.h"

namespace Kst {

// A control law's special value beyond one end of its range, with the text
// shown for it.
class OutValueBase
{
public:
    OutValueBase();
    OutValueBase(bool used, const OxaString& text);
    OutValueBase(const OutValueBase&) = default;
    OutValueBase& operator=(const OutValueBase&) = default;
    virtual ~OutValueBase();

    bool isUsed() const { return m_used; }
    const OxaString& getText() const { return m_text; }

private:
    bool m_used;
    OxaString m_text;
};

template <typename T>
class OutValue : public OutValueBase
{
public:
    // Not used: empty text and a zero value, which is never read.
    OutValue()
        : OutValueBase()
        , m_value()
    {
    }
    OutValue(const T& value, const OxaString& text)
        : OutValueBase(true, text)
        , m_value(value)
    {
    }
    OutValue(const OutValue&) = default;
    OutValue& operator=(const OutValue&) = default;
    ~OutValue() override = default;

    const T& getValue() const { return m_value; }

private:
    T m_value;
};

} // namespace Kst
