#pragma once

#include "addresses/GlobalAddress.h"

namespace Kst {

class Console;

// The requester identity of one console: the console and the user id of its login.
class ConsoleAddress : public GlobalAddress
{
public:
    // Starts as the built-in user; a console with a user table drops to anonymous until login.
    explicit ConsoleAddress(const Console* console = nullptr);
    ConsoleAddress(const ConsoleAddress& other);
    ConsoleAddress& operator=(const ConsoleAddress& other);
    ~ConsoleAddress() override;

    AddressType getAddressType() const override;
    // Equal when the other is a console address of the same console.
    bool operator==(const GlobalAddress& other) const override;
    using GlobalAddress::operator!=;

    const Console* getConsole() const { return m_console; }

private:
    const Console* m_console;
};

} // namespace Kst
