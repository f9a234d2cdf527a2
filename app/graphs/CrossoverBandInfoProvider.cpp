/*
 * Finds a band's display name for the block whose data the settings currently hold. Each call
 * reads and parses the stored text again, so nothing is cached and a newly opened block takes
 * effect at the next call.
 */
#include "graphs/CrossoverBandInfoProvider.h"

#include "builder/ClientConfigBuilder.h"
#include "settings/SettingsKeys.h"
#include "settings/Zq8Settings.h"

#include "common/MoravexCommand.h"
#include "config/MoravexConfigBuilder.h"

#include <json/json.h>

#include <string>

const QString CrossoverBandInfoProvider::DefaultBandName = QStringLiteral("Band");

CrossoverBandInfoProvider::CrossoverBandInfoProvider(QObject* parent) : QObject(parent) {}

QString CrossoverBandInfoProvider::getBandName(int bandNo) const
{
    // Text that is no JSON leaves the block null: the builder names no band of it.
    Json::Value block;
    parseJsonText(Zq8Settings().value(SettingsKeys::CurrentPOData, QString()).toString().toStdString(), block, false);
    const std::string name = ClientConfigBuilder::instance().crossoverBandName(block, bandNo);
    return name.empty() ? DefaultBandName : QString::fromStdString(name);
}
