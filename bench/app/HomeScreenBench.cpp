// The home screen's model on the GUI thread, with the default build's
// document (about what a processor publishes):
//  - taking a document: parsing it into the saved and working configurations,
//    then describing every cell of its three grids, as the grid redraw does;
//  - one edit of configuration mode: lengthening (or shortening again) an
//    output EQ, which runs the client's builder and rebuilds the document.
#include "BenchApplication.h"
#include "appsupport/ClientSandbox.h"
#include "builder/ClientConfigBuilder.h"
#include "common/MoravexCommand.h"
#include "config/MoravexConfigBuilder.h"
#include "screens/HomeScreenModel.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

void needApplication()
{
    KstBench::needApplication<QCoreApplication>("HomeScreenBench");
    // The editor logs every edit; the figures are what is wanted here.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
}

QByteArray defaultDocument()
{
    if (!ClientConfigBuilder::loadTemplates())
        throw std::runtime_error("no builder templates");
    Json::Value built;
    MoravexConfigBuilder& builder = ClientConfigBuilder::instance();
    if (!builder.buildConfig(built, builder.defaultConfig()))
        throw std::runtime_error("the default build failed");
    std::string text;
    writeJsonText(built, text, false);
    return QByteArray::fromStdString(text);
}

// Every cell of every grid; the number of cells that describe a block.
int describeAllCells(HomeScreenModel& model)
{
    int blocks = 0;
    for (const QJsonValue& grid : model.workingConfiguration().value("gridsDisplay").toArray()) {
        const QString name = grid.toObject().value("Name").toString();
        const QJsonArray columns = grid.toObject().value("Map").toArray();
        for (int column = 0; column < columns.size(); ++column) {
            const int rows = columns.at(column).toArray().size();
            for (int row = 0; row < rows; ++row)
                blocks += model.cellInfo(name, column, row).isEmpty() ? 0 : 1;
        }
    }
    return blocks;
}

void BM_DocumentAndEveryCell(benchmark::State& state)
{
    needApplication();
    KstTest::ClientSandbox sandbox;
    const QByteArray document = defaultDocument();
    HomeScreenModel model;
    int blocks = 0;
    for (auto _ : state) {
        model.onHomeScreenData(document);
        blocks = describeAllCells(model);
        benchmark::DoNotOptimize(blocks);
    }
    if (!model.ready() || blocks == 0)
        state.SkipWithError("the document was not taken");
    state.counters["document bytes"] = document.size();
    state.counters["blocks"] = blocks;
}
BENCHMARK(BM_DocumentAndEveryCell)->Unit(benchmark::kMillisecond);

void BM_OneLinkEdit(benchmark::State& state)
{
    needApplication();
    KstTest::ClientSandbox sandbox;
    HomeScreenModel model;
    model.onHomeScreenData(defaultDocument());
    bool linked = false;
    for (auto _ : state) {
        if (linked)
            model.unlink(9, 0);
        else
            model.link(9, 0);
        linked = !linked;
    }
    if (!model.ready() || model.workingConfiguration().isEmpty())
        state.SkipWithError("the edit left no configuration");
}
BENCHMARK(BM_OneLinkEdit)->Unit(benchmark::kMillisecond);

} // namespace
