#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// The client's settings store (organisation "Tessal", application "Moravex",
// native format, user scope) for QML and the application's classes. Each
// operation opens the store, does one thing and closes it, so every reader sees
// a write at once. Values are strings; flags are "true" and "false".
// Secrets (isProtected) are held sealed in the store and read back plain: a
// stored value that does not open reads as empty.
class Zq8Settings : public QObject
{
    Q_OBJECT
public:
    static const QString OrganizationName;
    static const QString ApplicationName;

    explicit Zq8Settings(QObject* parent = nullptr);

    Q_INVOKABLE virtual void setValue(const QString& key, const QVariant& value);
    // setValue, and whether the store's file holds the value now; a write
    // that did not reach it (a folder that cannot be written) is logged.
    virtual bool write(const QString& key, const QVariant& value);
    Q_INVOKABLE virtual QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    Q_INVOKABLE virtual void remove(const QString& key);
    Q_INVOKABLE virtual bool contains(const QString& key) const;
    Q_INVOKABLE virtual void clear();

    // The keys whose values are kept sealed.
    static bool isProtected(const QString& key);
    // The application's own configuration folder (the key file lives there).
    static QString configurationFolder();
};
