// Arbitrary configuration documents from the processor on the home screen,
// then configuration-mode edits on them. The input is the document, then
// (after a NUL byte) the edits, four bytes each: which edit and its column,
// row and choice. Every cell of every grid is asked for after the document
// and after the edits. Nothing may crash, throw out of the model or leave it
// not ready.
#include "FuzzClient.h"

#include "screens/HomeScreenModel.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>

namespace {

const int MaxEdits = 12;
// The grids have at most eight columns of six rows; one more of each is
// asked for too.
const int MaxColumns = 9;
const int MaxRows = 7;

HomeScreenModel& model()
{
    return FuzzClient::madeOnce<HomeScreenModel>();
}

void askEveryCell(HomeScreenModel& home)
{
    QStringList names = {QStringLiteral("in"), QStringLiteral("out")};
    for (const QJsonValue& grid : home.workingConfiguration().value(QStringLiteral("gridsDisplay")).toArray()) {
        const QString name = grid.toObject().value(QStringLiteral("Name")).toString();
        if (!names.contains(name) && names.size() < 6)
            names.append(name);
    }
    for (const QString& name : names) {
        for (int column = -1; column < MaxColumns; ++column) {
            for (int row = -1; row < MaxRows; ++row)
                home.cellInfo(name, column, row);
        }
    }
}

// Column -1 ... 12 and row -1 ... 7: the grids' and a little beyond.
int column(std::uint8_t byte)
{
    return byte % 14 - 1;
}

int row(std::uint8_t byte)
{
    return byte % 9 - 1;
}

void runEdit(HomeScreenModel& home, const std::uint8_t* edit)
{
    const int c = column(edit[1]);
    const int r = row(edit[2]);
    const int choice = edit[3] % 20 - 1;
    switch (edit[0] % 14) {
    case 0:
        home.enteringConfigMode();
        break;
    case 1:
        home.linkTest(c, r, choice % 3 - 1);
        break;
    case 2:
        home.link(c, r);
        break;
    case 3:
        home.unlink(c, r);
        break;
    case 4:
        home.poListCnt(c, r);
        home.getPoName(choice);
        break;
    case 5:
        home.poListCnt(c, r);
        home.changePO(c, r, choice);
        break;
    case 6: {
        home.cfgXoverListCnt(r);
        const QVariantMap offered = home.getCfgXoverInfo(choice);
        home.setCrossoverConfig(r, offered.value(QStringLiteral("cfgName")).toString());
        break;
    }
    case 7:
        home.setOutputName(r, QString(choice + 1, QLatin1Char('O')));
        break;
    case 8:
        home.getMixerCfgIdx(c, r);
        home.setMixerConfig(c, r, choice);
        break;
    case 9:
        home.inputRouterSetSource(r, choice);
        home.getInputRouterSourceName(r);
        home.inputRouterSwapOptionsForSlotNum(r);
        home.inputRouterGetSourceNameForSourceID(choice);
        break;
    case 10:
        home.discardAllChanges();
        break;
    case 11:
        // No processor is connected: the apply is refused and the edits stay.
        home.applyAllChanges();
        break;
    case 12: {
        QStringList names;
        for (int i = 0; i <= choice; ++i)
            names.append(QStringLiteral("Card %1").arg(i));
        home.onOptionCardSourceNames(names);
        home.getInputRouterSourceNameForCardName(names.value(0));
        break;
    }
    default:
        home.recommendedInputNames();
        home.getInputRouterIdx();
        home.setRouterConfig(choice);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    model();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HomeScreenModel& home = model();
    const auto [document, edits] = FuzzClient::splitAtFirstNul(FuzzClient::bytes(data, size));

    home.reset();
    home.onHomeScreenData(document);
    askEveryCell(home);
    const bool loaded = home.ready();
    for (int i = 0; i < MaxEdits && (i + 1) * 4 <= edits.size(); ++i) {
        runEdit(home, reinterpret_cast<const std::uint8_t*>(edits.constData()) + i * 4);
        FuzzClient::check(home.ready() || !loaded);
    }
    if (!edits.isEmpty())
        askEveryCell(home);
    return 0;
}
