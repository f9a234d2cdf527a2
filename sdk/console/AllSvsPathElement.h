#pragma once

#include "addresses/LocalObjectAddress.h"
#include "console/SectionPathElement.h"
#include "console/SubscriptionKey.h"

namespace Kst {

// "*" under an object's "SV" section: every SV of the object at once, for
// subscriptions and locks; below it the value forms "$", "f", "%", "r" and "*".
class AllSvsPathElement : public SectionPathElement<LocalObjectAddress>
{
public:
    AllSvsPathElement();
    void pushCopy(ConsolePathStack& target) const override;
    void child(const ConsoleToken& token, ConsolePathStack& stack) override;
    void list(std::vector<OxaString>& names, std::vector<OxaString>& values) override;
    // Form 12: every SV change of the object in display text.
    void subscribe(const std::string& pathText, bool throttled, const std::string& formatText) override;
    void unsubscribe(const std::string& pathText) override;
    void acknowledge(const std::string& pathText) override;
    // Every SV of the object, for a user who may set each of them.
    bool lock(const std::string& pathText) override;
    void unlock(const std::string& pathText) override;

private:
    SubscriptionKey key() const;
};

} // namespace Kst
