#include "startup/ModelOutputLog.h"

#include <QDebug>
#include <QString>

void ModelOutputLog::print(std::int32_t category, std::uint32_t number, const std::string& text)
{
    Kst::ObjectOutputHandler::print(category, number, text);
    const QString line = QStringLiteral("Model: ") + QString::fromStdString(text);
    if (category == AppCategory || category == XMLCategory)
        qWarning().noquote() << line;
    else
        qDebug().noquote() << line;
}

void ModelOutputLog::install()
{
    static ModelOutputLog* const log = new ModelOutputLog();
    Kst::setObjectOutputHandler(log);
}
