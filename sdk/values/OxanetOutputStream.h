#pragma once

#include "values/OxaStream.h"

#include <ostream>

namespace Kst {

// A typed stream that prints each value written to it as one readable line on a
// text stream instead of encoding it. Output only: reads move no data.
class OxanetOutputStream : public OxaStream
{
public:
    explicit OxanetOutputStream(std::ostream& target);
    ~OxanetOutputStream() override;

    // Output only: every read fails instead of yielding undefined values.
    void readBytes(void* destination, ULong n) override;

    void writeByte(Byte value) override;
    void writeUByte(UByte value) override;
    void writeWord(Word value) override;
    void writeUWord(UWord value) override;
    void writeLong(Long value) override;
    void writeULong(ULong value) override;
    void writeLong64(Long64 value) override;
    void writeULong64(ULong64 value) override;
    void writeFloat32(Float32 value) override;
    void writeFloat64(Float64 value) override;
    void writeString(const OxaString& value) override;
    void writeBlock(const OxaBlock& value) override;

private:
    std::ostream& m_target;
};

} // namespace Kst
