/*
 * Turns each post into its owner's PostDispatcher signal, whose queued slot dispatches.
 */
#include "offline/OfflineModelDispatcher.h"

#include "offline/ModelThreadObject.h"

OfflineModelDispatcher::OfflineModelDispatcher(ModelThreadObject& owner)
    : m_owner(owner)
{
}

void OfflineModelDispatcher::posted()
{
    emit m_owner.PostDispatcher();
}
