#pragma once

#include "controls/Zq8TextSV.h"

#include <QString>
#include <QStringList>

// A text binding that also holds the state variable's enumeration texts
// (enums), asked for with "lc" of its "\EN" element before every
// subscription. Of the lists the link announces, only the one whose path is
// this binding's is taken.
class Zq8EnumSV : public Zq8TextSV
{
    Q_OBJECT
    Q_PROPERTY(QStringList enums READ enums WRITE setEnums NOTIFY enumsChanged)
public:
    explicit Zq8EnumSV(QObject* parent = nullptr);

    QStringList enums() const { return m_enums; }
    void setEnums(const QStringList& enums);

    Q_INVOKABLE void requestEnums();

signals:
    void enumsChanged();

public slots:
    // "lc" of the enumeration, then "sub", while logged in and both names are set.
    void sendDataRequest() override;
    void onEnumsReceived(QStringList enums, QString svPath);

private:
    QStringList m_enums;
    QString m_enumPath;
};
