#pragma once

#include "net/DispatcherBase.h"

class ModelThreadObject;

// The offline model's work queue: every post, from whatever thread, wakes the
// model thread (its owner's PostDispatcher), which runs one item per wake-up.
class OfflineModelDispatcher : public Kst::DispatcherBase
{
public:
    explicit OfflineModelDispatcher(ModelThreadObject& owner);

protected:
    void posted() override;

private:
    ModelThreadObject& m_owner;
};
