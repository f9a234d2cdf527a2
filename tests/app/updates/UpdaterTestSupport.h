#pragma once

#include "updates/UpdaterBase.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace KstTest {

// One Revision element of a test manifest.
struct ManifestRevision
{
    QString version;
    QString imageUrl;
    QString platform = QStringLiteral("Win");
};

// An update manifest with the application's (ProductID 0x2) and the firmware's
// (0x1) revisions, beside a product of another brand that must not count; the
// root in the namespace when one is given.
inline QByteArray manifestXml(const QList<ManifestRevision>& application, const QList<ManifestRevision>& firmware,
                              const QString& rootNamespace = QString())
{
    const auto revisions = [](const QList<ManifestRevision>& list) {
        QString text;
        for (const ManifestRevision& revision : list)
            text += QStringLiteral("<Revision Version=\"%1\" ImageUrl=\"%2\" Platform=\"%3\"/>")
                        .arg(revision.version, revision.imageUrl, revision.platform);
        return text;
    };
    const QString xmlns = rootNamespace.isEmpty() ? QString() : QStringLiteral(" xmlns=\"%1\"").arg(rootNamespace);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Config%1>"
                          "<Brand Name=\"Other\"><Family Name=\"Sonabrick\"><Product Name=\"Moravex\" ProductID=\"0x2\">"
                          "<Revisions><Revision Version=\"9.9.9\" ImageUrl=\"http://127.0.0.1:1/other\" "
                          "Platform=\"Win\"/></Revisions></Product></Family></Brand>"
                          "<Brand Name=\"Zel\"><Family Name=\"Sonabrick\">"
                          "<Product Name=\"Moravex\" ProductID=\"0x2\"><Revisions>%2</Revisions></Product>"
                          "<Product Name=\"Moravex\" ProductID=\"0x1\"><Revisions>%3</Revisions></Product>"
                          "</Family></Brand></Config>\n")
        .arg(xmlns, revisions(application), revisions(firmware))
        .toUtf8();
}

// What an updater reported, in order.
struct UpdaterLog : QObject
{
    explicit UpdaterLog(UpdaterBase& updater)
    {
        connect(&updater, &UpdaterBase::updateStateChanged, this, [this](int state) {
            states.append(state);
            sequence.append(QStringLiteral("state %1").arg(state));
        });
        connect(&updater, &UpdaterBase::error, this, [this](const QString& text) { errors.append(text); });
        connect(&updater, &UpdaterBase::latestVersionWithUrl, this,
                [this](const QString& version, const QString& url) { outcomes.append(version + "|" + url); });
        connect(&updater, &UpdaterBase::updateDownloaded, this, [this] { ++downloaded; });
        connect(&updater, &UpdaterBase::showCachedInfo, this, [this] { ++cachedInfo; });
        connect(&updater, &UpdaterBase::progressChanged, this, [this](float value) { progress.append(value); });
        connect(&updater, &UpdaterBase::validationModeChanged, this,
                [this](bool mode) { sequence.append(mode ? "validation on" : "validation off"); });
    }

    QList<int> states;
    // States and validation-mode changes in one list.
    QStringList sequence;
    QStringList errors;
    QStringList outcomes;
    QList<float> progress;
    int downloaded = 0;
    int cachedInfo = 0;
};

} // namespace KstTest
