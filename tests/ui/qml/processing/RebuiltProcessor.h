#pragma once

#include "support/LoopbackPeer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace KstTest {

// A console logged in to the processor the test drives.
using ConsoleLogin = std::function<std::unique_ptr<LoopbackPeer>()>;

// The processor's configuration document, as a console of its own reads it.
inline QJsonObject configurationOf(const ConsoleLogin& login)
{
    auto console = login();
    console->send("get \"\\\\Node\\Config\\SV\\Config\"\r\n");
    QString line = QString::fromStdString(console->readLine()).trimmed();
    const int start = line.indexOf(QStringLiteral("\" \""));
    line = line.mid(start + 3, line.size() - start - 4).replace(QLatin1Char('`'), QLatin1Char('"'));
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

// The output crossovers' column of a build whose first output is a two-way system.
inline constexpr const char* TwoWayCrossoverColumn =
    R"([["Out_CrossoverIIR", "Mono 2-Way"], ["Out_CrossoverIIR", "Mono Fullrange"],
        ["Out_CrossoverIIR", "Mono Fullrange"], ["Out_CrossoverIIR", "Mono Fullrange"],
        ["Out_CrossoverIIR", "Mono Fullrange"]])";

// A build of the processor's own, made through Reconfig: the default
// build's configuration with some of its cells changed; the default build
// again when it goes.
class RebuiltProcessor
{
public:
    // Cells as (column name, row, cell JSON); row -1 replaces the column's
    // cells with the JSON array of them.
    struct Cell
    {
        const char* column;
        int row;
        const char* cell;
    };

    RebuiltProcessor(ConsoleLogin login, const std::vector<Cell>& cells)
        : m_login(std::move(login))
    {
        const QJsonObject config = configurationOf(m_login);
        m_default = config.value(QStringLiteral(".builderConfig")).toObject();
        QJsonObject changed = m_default;
        QJsonArray columns = changed.value(QStringLiteral("Columns")).toArray();
        for (const Cell& cell : cells) {
            for (int c = 0; c < columns.size(); ++c) {
                QJsonArray column = columns.at(c).toArray();
                if (column.at(0).toString() != QLatin1String(cell.column))
                    continue;
                if (cell.row < 0) {
                    QJsonArray replaced{column.at(0)};
                    for (const QJsonValue& item : QJsonDocument::fromJson(cell.cell).array())
                        replaced.append(item);
                    column = replaced;
                } else {
                    column[cell.row + 1] = QJsonDocument::fromJson(cell.cell).array();
                }
                columns[c] = column;
            }
        }
        changed.insert(QStringLiteral("Columns"), columns);
        m_ok = reconfigure(changed);
    }
    ~RebuiltProcessor() { reconfigure(m_default); }
    RebuiltProcessor(const RebuiltProcessor&) = delete;
    RebuiltProcessor& operator=(const RebuiltProcessor&) = delete;

    bool ok() const { return m_ok; }
    // The name of the first block of the build whose member (".type", "ClassName") reads the value.
    QString blockWith(const QString& member, const QString& value) const
    {
        const QJsonObject config = configurationOf(m_login);
        for (auto block = config.begin(); block != config.end(); ++block) {
            if (block.value().toObject().value(member).toString() == value)
                return block.key();
        }
        return QString();
    }
    QString blockOf(const QString& className) const { return blockWith(QStringLiteral("ClassName"), className); }

private:
    // Sends Reconfig with the builder configuration; whether the processor built it.
    bool reconfigure(const QJsonObject& builderConfig) const
    {
        QJsonObject request;
        request.insert(QStringLiteral("method"), QStringLiteral("Reconfig"));
        request.insert(QStringLiteral("params"), QJsonArray{QStringLiteral("Builder"), builderConfig});
        request.insert(QStringLiteral("id"), QStringLiteral("screens test rebuild"));
        auto console = m_login();
        console->setTimeout(60000);
        console->send(QJsonDocument(request).toJson(QJsonDocument::Compact).toStdString() + "\r\n");
        const std::string reply = console->readLine();
        return reply.find("Reconfig Complete") != std::string::npos;
    }

    ConsoleLogin m_login;
    QJsonObject m_default;
    bool m_ok = false;
};

} // namespace KstTest
