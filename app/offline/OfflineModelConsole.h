#pragma once

#include "console/Console.h"

class ModelThreadObject;

// A console of the model thread's own on the offline device: its spontaneous
// lines and the replies its handlers hand it come back as LineReceived.
class OfflineModelConsole : public Kst::Console
{
public:
    OfflineModelConsole(Kst::OxaInterface& device, ModelThreadObject& owner);

    void output(const std::string& text) override;

private:
    ModelThreadObject& m_owner;
};
