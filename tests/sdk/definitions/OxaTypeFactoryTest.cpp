/*
 * Checks the numeric type codes and the factories behind them: the name a code maps to, the lookup
 * that returns a factory by reference, and the exact template instantiation that factory creates.
 * No device or stream is needed. The caller owns what a factory creates, so the tests put the
 * objects in a unique_ptr and ask for the real type with dynamic_cast.
 */
#include "definitions/OxaTypeFactory.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Kst;

TEST(OxaTypeFactoryTest, NamesEveryTypeCodeAndUnknownOnes)
{
    // The table covers both runs of codes, 0 to 12 and 125 to 127, then one code from the gap
    // between them (13) and one above both (200).
    const struct
    {
        unsigned char code;
        const char* name;
    } cases[] = {{0, "Byte"},      {1, "UByte"},   {2, "Word"},      {3, "UWord"},   {4, "Long"},     {5, "ULong"},
                 {6, "Float32"},   {7, "Float64"}, {8, "Block"},     {9, "String"},  {10, "Long64"},  {11, "ULong64"},
                 {12, "BigBlock"}, {125, "Units"}, {126, "Percent"}, {127, "Error"}, {13, "UNKNOWN"}, {200, "UNKNOWN"}};
    // The code is streamed as an int so that a failure prints 13 and not a control character.
    for (const auto& c : cases)
        EXPECT_EQ(std::string(getTypeName(c.code)), c.name) << int(c.code);
}

TEST(OxaTypeFactoryTest, UnknownCodeThrowsAndFactoriesAreShared)
{
    // Naming an unknown code yields a text, but asking for its factory throws.
    EXPECT_THROW(getTypeFactory(200), UnknownTypeException);
    // Equal addresses show that two lookups of one code give the same factory object.
    EXPECT_EQ(&getTypeFactory(9), &getTypeFactory(9));
}

TEST(OxaTypeFactoryTest, CreatesEmptyObjectsOfTheRightInstantiation)
{
    const OxaTypeFactoryBase& factory = getTypeFactory(static_cast<unsigned char>(OxaType::Float32));
    std::unique_ptr<AttributeBase> attribute(factory.createAttribute());
    // Instantiations for different types share a base but are unrelated to each other, so a
    // factory of the wrong type would give null here.
    EXPECT_NE(dynamic_cast<Attribute<float>*>(attribute.get()), nullptr);
    std::unique_ptr<OxaValueEntryBase> entry(factory.createOxaValueEntry());
    EXPECT_NE(dynamic_cast<OxaValueEntry<float>*>(entry.get()), nullptr);
    std::unique_ptr<DAParameterBase> parameter(factory.createDAParameter());
    EXPECT_NE(dynamic_cast<DAParameter<float>*>(parameter.get()), nullptr);
    std::unique_ptr<DAParameterDefinitionBase> parameterDefinition(factory.createDAParameterDefinition());
    EXPECT_NE(dynamic_cast<DAParameterDefinition<float>*>(parameterDefinition.get()), nullptr);
    std::unique_ptr<SVDefinitionBase> svDefinition(factory.createSVDefinition());
    EXPECT_NE(dynamic_cast<SVDefinition<float>*>(svDefinition.get()), nullptr);
    std::unique_ptr<DAParameterValueDefinitionBase> valueDefinition(factory.createDAParameterValueDefinition());
    EXPECT_NE(dynamic_cast<DAParameterValueDefinition<float>*>(valueDefinition.get()), nullptr);
    std::unique_ptr<PropertyInstanceDefinitionBase> property(factory.createPropertyInstanceDefinition());
    EXPECT_NE(dynamic_cast<PropertyInstanceDefinition<float>*>(property.get()), nullptr);

    // No family is refused, whatever its type.
    std::unique_ptr<DAParameterBase> block(getTypeFactory(8).createDAParameter());
    EXPECT_NE(dynamic_cast<DAParameter<OxaBlock>*>(block.get()), nullptr);
}
