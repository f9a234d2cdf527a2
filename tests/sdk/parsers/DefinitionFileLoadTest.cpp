/*
 * Reads one class definition file with CPOParser and checks it from two sides: the class as
 * registered with the factory, and an object populated from a copy of that class. The fixture does
 * the work in a fixed order: parse, create an object of the class, clone the registered structure,
 * populate the object from the clone. Every test repeats this from the start and then only reads,
 * through typed accessors that throw when a state variable is missing or has another type.
 */
#include "parsers/CPOParser.h"

#include "PODefinitionTestSupport.h"

#include "addresses/InternalAddress.h"
#include "addresses/LocalObjectAddress.h"
#include "definitions/BindingDefinition.h"
#include "definitions/MemberType.h"
#include "definitions/OxaObjectStructure.h"
#include "objects/OxaObject.h"
#include "objects/OxaObjectFactory.h"
#include "objects/OxaObjectSettings.h"
#include "parsers/CPOClassInfo.h"
#include "statevars/SV.h"
#include "support/FakeVD.h"
#include "support/HandOver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kst;

class DefinitionFileLoadTest : public PODefinitionTest::ParserFixture
{
protected:
    // The file must be read before the structure is fetched, because reading is what registers
    // class 1745 with the factory. Populating comes last, since it needs both the object and the
    // clone.
    void SetUp() override
    {
        ParserFixture::SetUp();
        parser.readFile(info, path);
        object = KstTest::addChild(vd, OxaObjectFactory::createObject(5, 1745, "Forms1", true));
        // Objects populate from their own copy of the registered class.
        structure = OxaObjectFactory::getStructure(1745)->clone();
        // The class binds to DAs that are not built here: leave the bindings out.
        OxaObjectSettings settings;
        // The mask counts its bits from SVDefinition, so the enum difference is the bit for
        // bindings. Using the raw enum value would address another member type.
        settings.getPropertyMask().set(MemberType::Binding - MemberType::SVDefinition);
        structure->populate(object, nullptr, LocalObjectAddress(), &settings, nullptr);
    }

    // The cast yields null both for a missing variable and for one of another type, so a single
    // check covers both. Callers can then use the reference without testing it.
    template <typename T>
    SV<T>& sv(UWord id)
    {
        SVBase* base = object->getSv(id, InternalAddress());
        auto* typed = dynamic_cast<SV<T>*>(base);
        if (!typed)
            throw std::runtime_error("SV " + std::to_string(id) + " missing or of another type");
        return *typed;
    }

    template <typename T>
    T value(UWord id)
    {
        return sv<T>(id).getValue(InternalAddress(), false);
    }

    const std::string path = std::string(MORAVEX_TEST_DATA_DIR) + "/parsers/svforms.xml";
    CPOParser parser;
    CPOClassInfo info;
    // Declared before vd, so the clone is destroyed after it.
    std::unique_ptr<OxaObjectStructure> structure;
    KstTest::FakeVD vd{1, "Preset"};
    // Set in SetUp() and null until then. The fixture does not delete it.
    OxaObject* object = nullptr;
};

TEST_F(DefinitionFileLoadTest, ClassIsRegisteredUnderItsIdAndName)
{
    EXPECT_EQ(1745, info.getClassId());
    EXPECT_EQ("zelSvForms", info.getClassName());
    EXPECT_EQ("function(sv) end", info.getOnChangeScript());
    EXPECT_EQ(1745, OxaObjectFactory::classIdFromName("zelSvForms"));
    // This local hides the fixture's member of the same name. It is the registered structure, not
    // the clone the object was populated from.
    const OxaObjectStructure* structure = OxaObjectFactory::getStructure(1745);
    ASSERT_NE(nullptr, structure);
    EXPECT_EQ(1u, structure->variables().count("Channels"));
    // The free-standing binding and the one nested in Gain, beside the SVs.
    int bindings = 0;
    // Members of several kinds share one list, so bindings are told apart by a cast that gives
    // null for the rest.
    for (StructureMember* member : structure->getChildren())
        bindings += dynamic_cast<BindingDefinition*>(member) ? 1 : 0;
    EXPECT_EQ(2, bindings);
    // The unknown law name was reported with its line.
    EXPECT_EQ(std::vector<std::string>{"4|Unknown control law name \"NoSuchLaw\" of a state variable, using "
                                       "PERCENT\n@ LINE : 19"},
              output.lines);
}

TEST_F(DefinitionFileLoadTest, ObjectShowsTheStateVariablesOfEveryForm)
{
    OxaObject::SvList svs;
    object->listSvs(svs, InternalAddress());
    std::vector<UWord> ids;
    for (const auto& entry : svs)
        ids.push_back(entry.first);
    // The comparison is exact and ordered. Numbers 4 and 9 are not in the list, so a variable
    // appearing under either of them would fail here.
    EXPECT_EQ((std::vector<UWord>{1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}), ids);

    EXPECT_EQ(OxaString("Gain"), sv<float>(1).getName());
    EXPECT_EQ(-60.0f, sv<float>(1).getDefinition()->getMin());
    EXPECT_EQ(12.0f, sv<float>(1).getDefinition()->getMax());
    EXPECT_EQ(0.0f, value<float>(1));
    // Unquoted values.
    EXPECT_EQ(1.5f, value<float>(2));
    EXPECT_EQ(12.0f, sv<float>(2).getDefinition()->getMax());
    EXPECT_EQ(0x40000u, sv<float>(2).getDefinition()->getFlags());
    // The enum texts belong to a signed char variable, which is why the accessor asks for that
    // type and not for a string.
    EXPECT_EQ((std::vector<OxaString>{"Off", "On"}), sv<signed char>(3).getEnumList());
    EXPECT_EQ(100.0, sv<OxaPercent>(5).getDefinition()->getMax().getValue());
    EXPECT_EQ(0.0, value<OxaPercent>(6).getValue());
    EXPECT_EQ(20.0f, sv<float>(7).getDefinition()->getMin());
    EXPECT_EQ(20000.0f, sv<float>(7).getDefinition()->getMax());
    EXPECT_EQ(1000.0f, value<float>(7));
    // XML text cannot hold a bare "<", so this shows that the value arrives decoded.
    EXPECT_EQ(OxaString("a<b"), value<OxaString>(8));

    // From here each variable has its own value type. Several values would not survive a narrower
    // or signed reading: 50000 is above 32767, 3000000000 is above 2147483647, and 6000000000
    // needs more than 32 bits.
    EXPECT_EQ(-3, value<signed char>(10));
    EXPECT_EQ(44, sv<unsigned char>(11).getDefinition()->getMax());
    EXPECT_EQ(44, value<unsigned char>(11));
    EXPECT_EQ(-1000, value<short>(12));
    EXPECT_EQ(50000, value<unsigned short>(13));
    EXPECT_EQ(-100000, value<int>(14));
    EXPECT_EQ(3000000000u, value<unsigned int>(15));
    EXPECT_EQ(-6000000000ll, value<long long>(16));
    EXPECT_EQ(6000000000ull, value<unsigned long long>(17));
    EXPECT_EQ(0.5f, value<float>(18));
    EXPECT_EQ(0.125, value<double>(19));
    EXPECT_EQ(OxaString("text"), value<OxaString>(20));
    const unsigned char bytes[] = {1, 2, 3};
    EXPECT_EQ(OxaBlock(bytes, 3), value<OxaBlock>(21));
}

} // namespace
