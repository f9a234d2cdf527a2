#include "startup/ModelOutputLog.h"

#include <QDebug>
#include <QString>

void ModelOutputLog::print(std::int32_t category, std::uint32_t number, const std::string& text)
{
    Kst::ObjectOutputHandler::print(category, number, text);
    // The other categories are the objects' chatter, on standard output only.
    if (category == AppCategory || category == XMLCategory)
        qWarning().noquote() << QStringLiteral("Model: ") + QString::fromStdString(text);
}

void ModelOutputLog::install()
{
    static ModelOutputLog* const log = new ModelOutputLog();
    Kst::setObjectOutputHandler(log);
}
