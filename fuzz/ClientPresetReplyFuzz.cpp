// Arbitrary replies on the presets screen's own console connection, one a
// line, into the processor's preset list; "{uuid}" in the input stands for
// this process's request id, so that replies can answer its requests. Every
// line is also read as the processor's rename notice. No line may crash the
// provider or the list, and the list's rows stay readable.
#include "FuzzClient.h"

#include "presets/DevicePresetModel.h"
#include "presets/PresetProvider.h"

#include <QByteArray>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

const int MaxLines = 64;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzClient::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString text = QString::fromUtf8(FuzzClient::bytes(data, size));
    text.replace(QStringLiteral("{uuid}"), PresetProvider::clientUuid());
    auto owned = std::make_unique<PresetProvider>();
    PresetProvider& provider = *owned;
    DevicePresetModel presets(std::move(owned));
    for (const QString& line : text.split(QLatin1Char('\n')).mid(0, MaxLines)) {
        provider.parseJson(line);
        presets.updatePresetName(line);
    }
    for (int row = 0; row < presets.rowCount(); ++row) {
        for (const int role : presets.roleNames().keys())
            presets.data(presets.index(row), role);
    }
    return 0;
}
