/*
 * Requests a binding's enumeration texts together with its subscription, and remembers the path of
 * the latest request so that onEnumsReceived can pick its own list from those announced to all
 * controls.
 */
#include "controls/Zq8EnumSV.h"

#include "link/TCPAdaptor.h"

Zq8EnumSV::Zq8EnumSV(QObject* parent)
    : Zq8TextSV(parent)
{
    connect(TCPAdaptor::instance(), &TCPAdaptor::enumsAvailable, this, &Zq8EnumSV::onEnumsReceived,
            Qt::UniqueConnection);
}

void Zq8EnumSV::setEnums(const QStringList& enums)
{
    if (m_enums == enums)
        return;
    m_enums = enums;
    emit enumsChanged();
}

void Zq8EnumSV::requestEnums()
{
    sendDataRequest();
}

void Zq8EnumSV::sendDataRequest()
{
    if (poName().isEmpty() || svName().isEmpty() || !TCPAdaptor::instance()->isReady())
        return;
    const QString enumName = svName() + QStringLiteral("\\EN");
    // The path is set before the request goes out, so the answer can be matched. "Mic1" and "Mode"
    // give "\\Preset\Mic1\SV\Mode\EN"; "NPO" and "Node\Mode" give "\\Node\Mode\EN".
    if (poName() == QLatin1String("NPO"))
        m_enumPath = QStringLiteral("\\\\") + enumName;
    else
        m_enumPath = QStringLiteral("\\\\Preset\\") + poName() + QStringLiteral("\\SV\\") + enumName;
    TCPAdaptor::instance()->sendRequest(DataFromDevice(poName(), enumName, QString(), QString(), QStringLiteral("lc")));
    send(QStringLiteral("sub"));
}

void Zq8EnumSV::onEnumsReceived(QStringList enums, QString svPath)
{
    if (svPath == m_enumPath)
        setEnums(enums);
}
