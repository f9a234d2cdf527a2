#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Cuts the bytes of an FTP control connection into replies: "123 text", or
// the lines from "123-text" to "123 text" taken as one, their texts joined by
// line feeds. Lines that are no reply are skipped outside a multi-line one.
// Each byte is looked at once; a line or a reply over its bound is an
// overflow, after which nothing more is read until clear().
class FtpReplyReader
{
public:
    struct Reply
    {
        int code = 0;
        QString text;
    };
    enum Outcome
    {
        // Nothing complete yet: more bytes are needed.
        NoReply,
        // reply holds the next reply.
        GotReply,
        // A line over maxLineBytes (line end excluded) or a reply over maxReplyBytes.
        Overflow
    };

    FtpReplyReader(int maxLineBytes, int maxReplyBytes);

    void append(const QByteArray& bytes);
    // The next reply in the order received.
    Outcome next(Reply& reply);
    void clear();

private:
    // Takes one line; true when it completed a reply.
    bool takeLine(const QByteArray& line, Reply& reply);

    int m_maxLineBytes;
    int m_maxReplyBytes;
    QByteArray m_input;
    // Where the unread part of the input starts.
    int m_start = 0;
    bool m_overflow = false;
    // The multi-line reply being read: its code (0: none), its lines and their size.
    int m_replyCode = 0;
    QStringList m_replyLines;
    int m_replyBytes = 0;
};
