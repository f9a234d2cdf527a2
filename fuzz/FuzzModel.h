#pragma once

// Shared by the fuzz targets: the SDK started once, and a device built from
// the end-to-end design of the test data (its DA type, its two object classes
// and its design), as the model builds one.
#include "abstractions/DeviceAbstractionInterface.h"
#include "library/Library.h"
#include "objects/Device.h"
#include "objects/Node.h"
#include "parsers/CDesignParser.h"
#include "parsers/CPOClassInfo.h"
#include "parsers/CPOParser.h"
#include "parsers/DAParser.h"
#include "parsers/DeviceDesign.h"
#include "scripting/ScriptManager.h"
#include "users/User.h"
#include "users/UserTable.h"
#include "values/OxaMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace FuzzModel {

inline const std::string designDir = std::string(MORAVEX_TEST_DATA_DIR) + "/design/";

inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The SDK's start-up, once per process; its diagnostics go nowhere. Scripts
// get smaller limits than in the product: the same checks, reached sooner,
// and more inputs per second.
inline void startSdk()
{
    static const bool started = [] {
        std::cout.setstate(std::ios::failbit);
        Kst::initLibrary();
        Kst::CLuaVirtualMachine& vm = Kst::ScriptManager::getInstance().getVirtualMachine();
        vm.setInstructionLimit(20000);
        vm.setMemoryLimit(8u * 1024u * 1024u);
        return true;
    }();
    (void)started;
}

// Reads the test data's classes into the registries once.
inline Kst::CPOParser& classes()
{
    static Kst::CPOParser* parser = [] {
        startSdk();
        auto* created = new Kst::CPOParser();
        for (const char* file : {"zelTestGain.xml", "zelTestMeter.xml"}) {
            Kst::CPOClassInfo info;
            created->readFile(info, designDir + file);
        }
        return created;
    }();
    return *parser;
}

struct TestDevice
{
    TestDevice()
    {
        users.addUser(Kst::User("guest", "g", 1));
        users.addUser(Kst::User("operator", "o", 1));
        device.setUserTable(&users);
        std::unique_ptr<Kst::DeviceAbstractionInterface> mix =
            Kst::DAParser().parseFile(designDir + "zelTestMixDA.xml");
        device.getDAFactory().addInterface(std::move(mix));
    }

    Kst::UserTable users;
    Kst::Device device{1, 0, 1110, "Box"};
};

// A device with the end-to-end design instantiated into its node.
inline std::unique_ptr<TestDevice> designedDevice()
{
    Kst::CDesignParser designParser(&classes());
    std::list<Kst::DeviceDesign> designs;
    designParser.parseFile(designDir + "endToEnd.xml", designs);
    auto device = std::make_unique<TestDevice>();
    designs.front().instantiate(device->device.getNode());
    return device;
}

// A memory stream holding the bytes, reporting the given format version.
class VersionedStream : public Kst::OxaMemoryStream
{
public:
    VersionedStream(const std::uint8_t* data, std::size_t size, Kst::ULong version)
        : Kst::OxaMemoryStream(static_cast<Kst::ULong>(size))
        , m_version(version)
    {
        writeBytes(data, static_cast<Kst::ULong>(size));
    }
    Kst::ULong getProperty(Kst::ULong id) const override
    {
        return id == PropertyFormatVersion ? m_version : Kst::OxaMemoryStream::getProperty(id);
    }

private:
    Kst::ULong m_version;
};

// With MORAVEX_FUZZ_WRITE_SEEDS set to a folder, a target writes its seeds
// there (taken from the test data) instead of fuzzing.
inline const char* seedFolder()
{
    return std::getenv("MORAVEX_FUZZ_WRITE_SEEDS");
}

// Writes one seed: the prefix bytes, then what the stream holds.
inline void writeSeed(const std::string& name, const std::string& prefix, const Kst::OxaMemoryStream& stream)
{
    std::ofstream file(std::string(seedFolder()) + "/" + name, std::ios::binary);
    file << prefix;
    const std::vector<Kst::UByte>& bytes = stream.getBytes();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(stream.size()));
}

} // namespace FuzzModel
