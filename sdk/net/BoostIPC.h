#pragma once

#include "net/BoostSocketBase.h"

#include <string>

namespace Kst {

// A local inter-process channel that is never opened: every transfer fails.
class BoostIPC : public BoostSocketBase
{
public:
    BoostIPC(const std::string& name, bool create);

    std::size_t read(void* destination, std::size_t size) override;
    void write(const void* source, std::size_t size) override;
    void close() override;
    bool isOpen() const override;
};

} // namespace Kst
