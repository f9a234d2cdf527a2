#include "definitions/OxaTypeFactory.h"

#include "base/Exceptions.h"
#include "values/OxaBigBlock.h"
#include "values/OxaBlock.h"
#include "values/OxaError.h"
#include "values/OxaPercent.h"
#include "values/OxaString.h"
#include "values/OxaType.h"
#include "values/OxaUnits.h"

namespace Kst {

namespace {

// All sixteen are built together on first use and never destroyed.
struct Factories
{
    OxaTypeFactory<signed char> byteFactory{"Byte"};
    OxaTypeFactory<unsigned char> ubyteFactory{"UByte"};
    OxaTypeFactory<short> wordFactory{"Word"};
    OxaTypeFactory<unsigned short> uwordFactory{"UWord"};
    OxaTypeFactory<int> longFactory{"Long"};
    OxaTypeFactory<unsigned int> ulongFactory{"ULong"};
    OxaTypeFactory<float> float32Factory{"Float32"};
    OxaTypeFactory<double> float64Factory{"Float64"};
    OxaTypeFactory<OxaBlock> blockFactory{"Block"};
    OxaTypeFactory<OxaString> stringFactory{"String"};
    OxaTypeFactory<long long> long64Factory{"Long64"};
    OxaTypeFactory<unsigned long long> ulong64Factory{"ULong64"};
    OxaTypeFactory<OxaBigBlock> bigBlockFactory{"BigBlock"};
    OxaTypeFactory<OxaUnits> unitsFactory{"Units"};
    OxaTypeFactory<OxaPercent> percentFactory{"Percent"};
    OxaTypeFactory<OxaError> errorFactory{"Error"};
};

const Factories& factories()
{
    static const Factories* instance = new Factories();
    return *instance;
}

} // namespace

const OxaTypeFactoryBase& getTypeFactory(unsigned char typeCode)
{
    const Factories& all = factories();
    switch (static_cast<OxaType>(typeCode)) {
    case OxaType::Byte:
        return all.byteFactory;
    case OxaType::UByte:
        return all.ubyteFactory;
    case OxaType::Word:
        return all.wordFactory;
    case OxaType::UWord:
        return all.uwordFactory;
    case OxaType::Long:
        return all.longFactory;
    case OxaType::ULong:
        return all.ulongFactory;
    case OxaType::Float32:
        return all.float32Factory;
    case OxaType::Float64:
        return all.float64Factory;
    case OxaType::Block:
        return all.blockFactory;
    case OxaType::String:
        return all.stringFactory;
    case OxaType::Long64:
        return all.long64Factory;
    case OxaType::ULong64:
        return all.ulong64Factory;
    case OxaType::BigBlock:
        return all.bigBlockFactory;
    case OxaType::Units:
        return all.unitsFactory;
    case OxaType::Percent:
        return all.percentFactory;
    case OxaType::Error:
        return all.errorFactory;
    }
    throw UnknownTypeException();
}

const char* getTypeName(unsigned char typeCode)
{
    try {
        return getTypeFactory(typeCode).getTypeName();
    } catch (const UnknownTypeException&) {
        return "UNKNOWN";
    }
}

} // namespace Kst
