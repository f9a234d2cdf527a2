#pragma once

#include "addresses/LocalAttributeAddress.h"
#include "console/ConsolePathElement.h"
#include "console/SubscriptionKey.h"

namespace Kst {

// One attribute of an object; its name is the one the object model reports.
// Read and set as text with the console's address; a subscription hears its
// changes.
class AtPathElement : public ConsolePathElement
{
public:
    void assign(const LocalAttributeAddress& address, ConsolePathElement* parent, Console* console, ULong deviceNumber);
    void pushCopy(ConsolePathStack& target) const override;
    // The quoted value text, also for an asynchronous get.
    void get(const std::string& pathText, bool async, std::string& reply, const std::string& formatText) override;
    bool set(const OxaString& value) override;
    void acknowledge(const std::string& pathText) override;
    void subscribe(const std::string& pathText, bool throttled, const std::string& formatText) override;
    void unsubscribe(const std::string& pathText) override;

    const LocalAttributeAddress& getAddress() const { return m_address; }

private:
    SubscriptionKey key() const;

    LocalAttributeAddress m_address;
};

} // namespace Kst
