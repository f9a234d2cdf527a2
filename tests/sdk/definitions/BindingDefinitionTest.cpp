/*
 * Checks the defaults of a binding definition and that its fields survive being written and read
 * back, first through the generic member functions and then through its own write and read on a
 * patched byte image.
 */
#include "definitions/BindingDefinition.h"

#include "definitions/StructureMemberStream.h"
#include "values/OxaMemoryStream.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Kst;

TEST(BindingDefinitionTest, DefaultsAndStreamRoundTrip)
{
    const BindingDefinition empty;
    EXPECT_EQ(empty.getType(), 7);
    EXPECT_EQ(empty.getSvName(), "");
    EXPECT_FALSE(empty.isRawCopy());
    EXPECT_FALSE(empty.isOnChange());
    EXPECT_EQ(empty.getIndex(), DAParameterIndex(0, 0));
    EXPECT_EQ(empty.getScript(), "");

    BindingDefinition binding("channel::Gain", "da_Gain", "p_Gain", true, false, DAParameterIndex(2, 5), "sv==0");
    binding.setCondition("Chan < 3");
    binding.setLocation("@ LINE : 40");

    OxaMemoryStream stream;
    writeStructureMember(stream, binding);
    std::unique_ptr<StructureMember> read(readStructureMember(stream));
    // Equal position and size show that the reader consumed exactly what the writer produced.
    EXPECT_EQ(stream.getReadPosition(), stream.size());
    auto* copy = dynamic_cast<BindingDefinition*>(read.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSvName(), "channel::Gain");
    EXPECT_EQ(copy->getDAName(), "da_Gain");
    EXPECT_EQ(copy->getParameterName(), "p_Gain");
    EXPECT_TRUE(copy->isRawCopy());
    EXPECT_FALSE(copy->isOnChange());
    EXPECT_EQ(copy->getIndex(), DAParameterIndex(2, 5));
    EXPECT_EQ(copy->getScript(), "sv==0");
    EXPECT_EQ(copy->getCondition(), "Chan < 3");
    EXPECT_EQ(copy->getLocation(), "@ LINE : 40");

    // The flags travel as single bytes; any non-zero byte reads as true.
    OxaMemoryStream raw;
    binding.write(raw);
    std::vector<UByte> bytes = raw.getBytes();
    // Counts back from the end: the script sv==0 takes 4 length bytes and 5 characters, the index
    // takes 8 bytes, and the last 1 steps onto the on-change flag. A different script or a new
    // field behind the flags shifts this offset, which the two asserts guard.
    const std::size_t onChangeAt = bytes.size() - (4 + 5) - 8 - 1;
    ASSERT_EQ(bytes[onChangeAt], 0);
    ASSERT_EQ(bytes[onChangeAt - 1], 1);
    bytes[onChangeAt] = 7;
    OxaMemoryStream patched;
    patched.writeBytes(bytes.data(), ULong(bytes.size()));
    BindingDefinition fromPatched;
    fromPatched.read(patched);
    EXPECT_TRUE(fromPatched.isOnChange());
}

} // namespace
