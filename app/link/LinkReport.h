#pragma once

#include "link/DataFromDevice.h"

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QStringList>

// One report of the link's socket thread to the GUI thread, as the hand-off
// holds it: its kind and what it carries. Copied by value; the texts are
// shared, so making, keying and copying a report allocates nothing.
class LinkReport
{
public:
    enum class Kind
    {
        Disconnected,
        Error,
        Ready,
        Greeting,
        IncorrectPassword,
        LoginNotTried,
        // The login reply or a configuration document.
        HomeScreenData,
        SourceNames,
        ReconfigResponse,
        Record,
        Enums,
    };

    // Reports of one key supersede each other in the hand-off.
    struct Key
    {
        Kind kind = Kind::Disconnected;
        // A record's: its object, state variable, value form and verb (they
        // mean different things to the controls).
        QString poName;
        QString svName;
        QString valueType;
        QString command;

        bool operator==(const Key& other) const;
    };

    static LinkReport disconnected();
    static LinkReport error(QString text);
    static LinkReport ready();
    static LinkReport greeting();
    static LinkReport incorrectPassword();
    static LinkReport loginNotTried();
    static LinkReport homeScreenData(QByteArray message);
    static LinkReport sourceNames(QStringList names);
    static LinkReport reconfigResponse(QByteArray message);
    static LinkReport record(DataFromDevice record);
    static LinkReport enums(QStringList enums, QString svPath);

    Kind kind() const { return m_kind; }
    // An error's text, the path of an enumeration.
    const QString& text() const { return m_text; }
    // Home-screen data, a reconfiguration response.
    const QByteArray& message() const { return m_message; }
    // Source names, an enumeration.
    const QStringList& texts() const { return m_texts; }
    const DataFromDevice& data() const { return m_record; }

    // Without a key a report is never replaced: state changes, the login
    // reply, replies, and the answers to writes ("setr", "error"), each of
    // which a control counts.
    bool hasKey() const;
    Key key() const;
    // The first of its key since the last take stays beside the newest
    // (records); a configuration document or source-name list leaves only the newest.
    bool keepsFirst() const;
    // What it holds, as counted against the hand-off's byte bound.
    qint64 bytes() const;

private:
    explicit LinkReport(Kind kind);
    // The report of a kind that carries a console message.
    static LinkReport withMessage(Kind kind, QByteArray message);

    Kind m_kind;
    QString m_text;
    QByteArray m_message;
    QStringList m_texts;
    DataFromDevice m_record;
};

uint qHash(const LinkReport::Key& key, uint seed = 0);
