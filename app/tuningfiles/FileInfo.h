#pragma once

#include <QDebug>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QString>

// One tuning file of the local store as the tuning screen shows it: its kind,
// brand and series, where it stands against the processor's store and what
// the user asked for it.
class FileInfo
{
public:
    static const QString Loaded;
    static const QString NotLoaded;
    static const QString HasUpdate;
    static const QString NoChange;
    static const QString WillAdd;
    static const QString WillRemove;
    static const QString WillUpdate;
    static const QString ShowAll;

    FileInfo() = default;
    FileInfo(const QString& type, const QString& brand, const QString& series, const QString& state,
             const QString& action, const QString& file);

    QString type() const { return m_type; }
    QString brand() const { return m_brand; }
    QString series() const { return m_series; }
    QString state() const { return m_state; }
    QString action() const { return m_action; }
    QString file() const { return m_file; }
    QString brandSeries() const;

    void setType(const QString& type) { m_type = type; }
    void setBrand(const QString& brand) { m_brand = brand; }
    void setSeries(const QString& series) { m_series = series; }
    // Only the three state texts are taken; any other leaves the state as it is.
    void setState(const QString& state);
    // Only the four action texts are taken (true); any other is refused (false).
    bool setAction(const QString& action);

    bool isLoaded() const { return m_state == Loaded; }
    bool hasUpdate() const { return m_state == HasUpdate; }
    // "Show All" or exactly the brand.
    bool matchesFilter(const QString& filter) const;

private:
    QString m_type;
    QString m_brand;
    QString m_series;
    QString m_state;
    QString m_action;
    QString m_file;
};

using FileInfoList = QList<FileInfo>;
// Entries grouped by (brand, series), both upper-cased.
using BrandSeriesMap = QMap<QPair<QString, QString>, FileInfoList>;

QDebug operator<<(QDebug debug, const FileInfo& info);

Q_DECLARE_METATYPE(FileInfo)
