/*
 * Supplies the parts from which tests of typed state variables are assembled: a definition with
 * adjustable answers, an owner that logs what it is told, a plain requester, and a rig that joins
 * them. A test creates a Rig, adjusts the definition or owner if needed, and calls make() to get
 * an SV whose default has been put through the limits. From then on the owner's log shows the
 * order of validation, change and attribute reports.
 */
#pragma once

#include "addresses/GlobalAddress.h"
#include "base/Exceptions.h"
#include "laws/ControlLaw.h"
#include "laws/UnitFamilies.h"
#include "objects/OxaObject.h"
#include "statevars/DefaultControlLaw.h"
#include "statevars/ISVDefinition.h"
#include "statevars/SV.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SVTypedTest {

using namespace Kst;

// A definition with settable answers; its enum texts fall back to the law's.
template <typename T>
class TestDefinition : public ISVDefinition<T>
{
public:
    typedef typename ISVDefinitionBase::EnumList EnumList;
    typedef typename ISVDefinitionBase::VariableMap VariableMap;

    // The law is borrowed, not owned, and has to outlive the definition. With null,
    // getControlLaw() falls back to the default law for T.
    TestDefinition(T min, T max, T def, ControlLaw<T>* law = nullptr)
        : minimum(min)
        , maximum(max)
        , defaultValue(def)
        , law(law)
    {
    }

    int getIndex() const override { return 0; }
    UWord getId() const override { return id; }
    bool isInGroupOfKind(int) const override { return false; }
    UWord getControlLawId() const override { return lawId; }
    ControlLawBase* getControlLawBase() const override { return getControlLaw(); }
    OxaString getName() const override { return name; }
    OxaString getNameForId(UWord) const override
    {
        // Called for its exception alone: without an owner, asking for a name by id throws,
        // whereas getName() still answers.
        getOwner();
        return name;
    }
    OxaString getAlias() const override { return OxaString(); }
    ULong getFlags() const override { return flags; }
    UWord getInstanceFlags() const override { return instanceFlags; }
    const EnumList& getEnumList() const override { return hasOwnEnums ? enumTexts : getControlLaw()->getEnumStrings(); }
    OxaObject* getOwner() const override
    {
        if (!owner)
            throw OwnerNotSetException();
        return owner;
    }
    OxaValue findVariable(const OxaString& key, const OxaValue& fallback) const override
    {
        auto found = variables.find(key);
        return found == variables.end() ? fallback : found->second;
    }
    VariableMap getVariables() const override { return variables; }
    T getDefault() const override { return defaultValue; }
    T getMin() const override { return minimum; }
    T getMax() const override { return maximum; }
    ControlLaw<T>* getControlLaw() const override { return law ? law : defaultControlLaw<T>(); }

    // Sets a separate flag, so even an empty list counts as the definition's own and hides the
    // law's texts.
    void setEnums(const EnumList& texts)
    {
        enumTexts = texts;
        hasOwnEnums = true;
    }

    T minimum;
    T maximum;
    T defaultValue;
    ControlLaw<T>* law;
    OxaObject* owner = nullptr;
    UWord id = 7;
    UWord lawId = 1506;
    OxaString name = "Level";
    ULong flags = 0x10000;
    UWord instanceFlags = 7;
    bool hasOwnEnums = false;
    EnumList enumTexts;
    VariableMap variables;
};

// A requester of a plain user whose rights the owner decides.
class TestRequester : public GlobalAddress
{
public:
    explicit TestRequester(UWord userId = 5)
        : GlobalAddress(userId)
    {
    }
    AddressType getAddressType() const override { return ConsoleAddressType; }
    // Two separate requesters are equal if they share address type and user id; object identity
    // plays no part.
    bool operator==(const GlobalAddress& other) const override
    {
        return other.getAddressType() == ConsoleAddressType && other.getUserId() == getUserId();
    }
};

// The owning object: records what the SV tells it, grants plain users the
// rights in userRights, and lets a test rewrite proposals during validation.
class TestOwner : public OxaObject
{
public:
    TestOwner()
        : OxaObject(5, 1700, "Gain1", nullptr)
    {
    }

    // User 1 passes whatever the mask. Others need every bit of it: with rights 0x10000 a mask of
    // 0x30000 is refused, since just one of its two bits is there.
    bool hasSvAccessRights(const GlobalAddress& requester, UWord, ULong mask) override
    {
        return requester.getUserId() == 1 || (userRights & mask) == mask;
    }
    // The log entry is made before the validator runs, so it is present even if the validator
    // throws. The value is a reference, so what the validator writes goes back to the caller.
    void validateSvChange(SVBase*, OxaValue& value, const GlobalAddress&) override
    {
        log.push_back("validate");
        if (validator)
            validator(value);
    }
    void onSvChange(SVBase*, bool changed, const GlobalAddress&) override
    {
        log.push_back(changed ? "change" : "same");
    }
    void onSvEvent(UWord, SVBase*) override { log.push_back("event"); }
    void onSvAttributeChange(SVBase*, UWord code, const GlobalAddress&) override
    {
        log.push_back("attribute " + std::to_string(code));
    }
    // Can take class flags away but never add any: with filterClears 0x10000, flags 0x30000 become
    // 0x20000.
    void onFilterEvent(SVBase*, ULong& flags) override { flags &= ~filterClears; }

    std::string joinedLog() const
    {
        std::string text;
        for (const auto& line : log)
            text += (text.empty() ? "" : ",") + line;
        return text;
    }

    ULong userRights = 0x30000;
    ULong filterClears = 0;
    std::function<void(OxaValue&)> validator;
    std::vector<std::string> log;
};

// A definition, its owner and one SV made from them, as a definition would
// create it (the default put through the limits, nobody told).
template <typename T>
struct Rig
{
    Rig(T min, T max, T def, ControlLaw<T>* law = nullptr)
        : definition(min, max, def, law)
    {
        // The definition now points into this very rig, so the rig must stay where it was built.
        definition.owner = &owner;
    }

    // Changes to the definition's id or default take effect if made before this call. A second
    // call destroys the earlier SV and leaves references to it dangling.
    SV<T>& make()
    {
        sv = std::make_unique<SV<T>>(&definition, definition.id);
        sv->initValue(definition.defaultValue);
        return *sv;
    }

    TestOwner owner;
    TestDefinition<T> definition;
    // Declared last and so destroyed first, while the definition and owner it was built from still
    // exist.
    std::unique_ptr<SV<T>> sv;
};

// The caller owns the law, while Rig takes a plain pointer, so the result has to be kept alive
// longer than the rig using it.
template <typename T>
std::unique_ptr<ControlLaw<T>> newPlainLaw(T min, T max, const OutValue<T>& minOut = OutValue<T>(),
                                           const OutValue<T>& maxOut = OutValue<T>())
{
    return std::make_unique<ControlLaw<T>>(noneUnits(), min, max, minOut, maxOut);
}

} // namespace SVTypedTest
