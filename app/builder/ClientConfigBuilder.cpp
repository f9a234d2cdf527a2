/*
 * Fills the client's one builder from a JSON resource embedded in the program. loadTemplates reads
 * and parses the text, passes the result to instance() and sets the flag last, so a true answer
 * means the builder has been given its templates.
 */
#include "builder/ClientConfigBuilder.h"

#include "common/MoravexCommand.h"
#include "config/MoravexConfigBuilder.h"

#include <QDebug>
#include <QFile>

#include <json/json.h>

namespace {

bool clientTemplatesLoaded = false;

} // namespace

const QString ClientConfigBuilder::TemplatesResource =
    QStringLiteral(":/json/SDKs/Quillstack2/Extensions/zel/Objects/Moravex/MoravexConfigBuilderTemplates.json");

MoravexConfigBuilder& ClientConfigBuilder::instance()
{
    // A function-local static is built on the first call, so it does not depend on the order in
    // which other files' statics are initialised.
    static MoravexConfigBuilder builder;
    return builder;
}

bool ClientConfigBuilder::loadTemplates()
{
    if (clientTemplatesLoaded)
        return true;
    QFile file(TemplatesResource);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << "File open error: " + file.errorString();
        return false;
    }
    Json::Value templates;
    if (!parseJsonText(file.readAll().toStdString(), templates, false)) {
        qWarning().noquote() << "The builder templates" << TemplatesResource << "are not valid JSON";
        return false;
    }
    instance().setTemplates(templates);
    clientTemplatesLoaded = true;
    return true;
}

bool ClientConfigBuilder::templatesLoaded()
{
    return clientTemplatesLoaded;
}
