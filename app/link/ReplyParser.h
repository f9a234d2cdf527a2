#pragma once

#include "link/DataFromDevice.h"
#include "link/LinkLimits.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Turns the console's reply and notification lines (line end removed) into
// what the link reports: the greeting, the login's outcome, the processor's
// configuration document, the option cards' source names, reconfiguration
// replies, state-variable records (a refused request on a state variable is
// one, with the verb "error") and enumeration lists. It keeps the
// enumeration list of an "lc" block until its "endlc".
class ReplyParser
{
public:
    struct Reply
    {
        enum Kind
        {
            None,
            Greeting,
            LoggedIn,
            IncorrectPassword,
            // Refused without the password being tried: too many failed logins of others.
            LoginNotTried,
            // message: the configuration document (JSON).
            ConfigDocument,
            // list: the option cards' source names.
            OptionCardSourceNames,
            // message: the whole line.
            ReconfigResponse,
            Record,
            // list: the names, path: the listed path.
            Enums,
            // An enumeration list over the bounds; its rest is ignored up to "endlc".
            ListTooLong
        };
        Kind kind = None;
        QByteArray message;
        QStringList list;
        QString path;
        DataFromDevice record;
    };

    // The user of the login lines the console answers.
    explicit ReplyParser(const QString& user, const LinkLimits& limits = LinkLimits());

    Reply parse(const QString& line);
    // Forgets a half-read enumeration list (a new connection starts clean).
    void reset();

    // The record of a reply line split at its double quotes; its value is
    // what stands between the third quote and the last.
    static DataFromDevice record(const QString& verb, const QStringList& parts);

private:
    bool parseNotification(const QString& line, Reply& reply) const;

    void addEnum(const QString& line, Reply& reply);

    QString m_loggedIn;
    QString m_refused;
    QString m_notTried;
    qint64 m_maxEnumBytes;
    int m_maxEnumNames;
    bool m_enumMode = false;
    // The list went over the bounds: the block's rest is skipped.
    bool m_enumDropped = false;
    qint64 m_enumBytes = 0;
    QString m_enumPath;
    QStringList m_enums;
};
