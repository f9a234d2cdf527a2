/*
 * Turns each text the console puts out into its owner's LineReceived signal, decoding the bytes as
 * UTF-8.
 */
#include "offline/OfflineModelConsole.h"

#include "offline/ModelThreadObject.h"

#include <QString>

OfflineModelConsole::OfflineModelConsole(Kst::OxaInterface& device, ModelThreadObject& owner)
    : Console(device, false)
    , m_owner(owner)
{
}

void OfflineModelConsole::output(const std::string& text)
{
    emit m_owner.LineReceived(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
}
