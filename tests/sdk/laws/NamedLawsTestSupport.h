#pragma once

#include "laws/ControlLaw.h"
#include "laws/ControlLawRegistry.h"
#include "laws/ControlLawStringFormat.h"
#include "laws/TormelLawRegistration.h"
#include "laws/ZelLawRegistration.h"

#include <gtest/gtest.h>

#include <string>

namespace namedlaws {

// The format a console asks for: precision 6, trimmed, units, the law's own format.
inline const Kst::ControlLawStringFormat& consoleFormat()
{
    static const Kst::ControlLawStringFormat format(6, 0x30001);
    return format;
}

// Registers both named families afresh for every test, since other tests of
// this program clear the registry.
class NamedLawsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kst::registerTormelControlLaws();
        Kst::registerZelControlLaws();
    }

    template <typename L = Kst::ControlLaw<int>>
    static const L& law(const std::string& name)
    {
        const L* typed = dynamic_cast<const L*>(Kst::getControlLawByName(Kst::OxaString(name)));
        if (typed == nullptr)
            throw std::runtime_error("law " + name + " has another class");
        return *typed;
    }

    // Display text with the law's own range and no out values asked for.
    template <typename T>
    static std::string show(const Kst::ControlLaw<T>& law, const T& value, bool useMinOut = false,
                            bool useMaxOut = false)
    {
        return law.toString(value, law.minimum(), law.maximum(), useMinOut, useMaxOut, consoleFormat());
    }
};

} // namespace namedlaws
