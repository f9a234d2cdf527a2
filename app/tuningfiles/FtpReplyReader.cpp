/*
 * Turns a byte stream that arrives in arbitrary pieces into whole replies. append() adds bytes to
 * one buffer, and next() cuts lines from it and hands them to takeLine(), which keeps a multi-line
 * reply's state between calls. As one arrival can hold several replies, a caller repeats next()
 * until it returns something other than GotReply.
 */
#include "tuningfiles/FtpReplyReader.h"

FtpReplyReader::FtpReplyReader(int maxLineBytes, int maxReplyBytes)
    : m_maxLineBytes(maxLineBytes)
    , m_maxReplyBytes(maxReplyBytes)
{
}

void FtpReplyReader::append(const QByteArray& bytes)
{
    if (m_overflow)
        return;
    // What was read goes once per arrival, not once per line.
    m_input.remove(0, m_start);
    m_start = 0;
    m_input += bytes;
}

FtpReplyReader::Outcome FtpReplyReader::next(Reply& reply)
{
    if (m_overflow)
        return Overflow;
    for (;;) {
        const int end = m_input.indexOf('\n', m_start);
        if (end < 0) {
            // Room for a carriage return whose line feed is still to come.
            const int pending = m_input.size() - m_start;
            // With a bound of 8192, 8193 waiting bytes pass only when the last is a carriage
            // return; 8194 overflow at once, without waiting for the line feed.
            if (pending > m_maxLineBytes + 1 || (pending == m_maxLineBytes + 1 && !m_input.endsWith('\r')))
                break;
            return NoReply;
        }
        QByteArray line = m_input.mid(m_start, end - m_start);
        m_start = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > m_maxLineBytes)
            break;
        if (takeLine(line, reply))
            return GotReply;
        // takeLine() also returns false when the reply has grown too big, and this test tells that
        // from a reply still incomplete.
        if (m_replyBytes > m_maxReplyBytes)
            break;
    }
    clear();
    // clear() resets the flag, so it is set afterwards.
    m_overflow = true;
    return Overflow;
}

bool FtpReplyReader::takeLine(const QByteArray& line, Reply& reply)
{
    if (m_replyCode == 0) {
        const bool isReply = line.size() >= 3 && line[0] >= '1' && line[0] <= '5' && line[1] >= '0' && line[1] <= '9'
                             && line[2] >= '0' && line[2] <= '9';
        if (!isReply)
            return false;
        const int code = line.left(3).toInt();
        const QString text = QString::fromUtf8(line.mid(4));
        if (line.size() > 3 && line[3] == '-') {
            m_replyCode = code;
            m_replyLines = QStringList{text};
            m_replyBytes = line.size();
            return false;
        }
        reply = Reply{code, text};
        return true;
    }
    m_replyBytes += line.size();
    if (m_replyBytes > m_maxReplyBytes)
        return false;
    const QByteArray code = QByteArray::number(m_replyCode);
    // Inside a reply begun by "220-", a line "230 x" is text; "220" alone or "220 x" ends it.
    if (line == code || line.startsWith(code + ' ')) {
        m_replyLines.append(QString::fromUtf8(line.mid(4)));
        reply = Reply{m_replyCode, m_replyLines.join(QLatin1Char('\n'))};
        m_replyCode = 0;
        m_replyLines.clear();
        m_replyBytes = 0;
        return true;
    }
    m_replyLines.append(QString::fromUtf8(line.startsWith(code + '-') ? line.mid(4) : line));
    return false;
}

void FtpReplyReader::clear()
{
    m_input.clear();
    m_start = 0;
    m_overflow = false;
    m_replyCode = 0;
    m_replyLines.clear();
    m_replyBytes = 0;
}
