#pragma once

#include "appsupport/ClientSandbox.h"
#include "support/PresetsDatabaseRows.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <string>

namespace KstTest {

// What the client's offline processor stored for an SV of one of its "Preset"
// objects in its preset "0"; empty when nothing is stored or the presets
// database is not whole.
inline QString storedOfflinePresetValue(const ClientSandbox& sandbox, const QString& object, const QString& sv)
{
    const std::string database = QFile::encodeName(sandbox.applicationDataFolder() + "/Presets.db").toStdString();
    if (integrityCheck(database) != "ok")
        return QString();
    const QJsonObject stored =
        QJsonDocument::fromJson(QByteArray::fromStdString(storedPresetSettings(database, "0").value_or(""))).object();
    return stored.value("Preset").toObject().value(object).toObject().value(sv).toString();
}

} // namespace KstTest
