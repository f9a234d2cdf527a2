/*
 * Joins received lines into one JSON reply by following only brackets and strings, leaving
 * validity to the parser. append() adds a line and runs scan() over that line alone, since the
 * scan state carries over between calls. Once it reports Complete, take() hands out the text and
 * resets the state for the next reply.
 */
#include "presets/PresetReplyBuffer.h"

#include <utility>

PresetReplyBuffer::PresetReplyBuffer(int maxBytes)
    : m_maxBytes(maxBytes)
{
}

PresetReplyBuffer::Outcome PresetReplyBuffer::append(const QByteArray& line)
{
    // Checked before appending, so the buffer does not grow past the bound: with a bound of 10 and
    // 7 bytes held, 3 more fit and 4 give TooLong.
    if (line.size() > m_maxBytes - m_reply.size()) {
        clear();
        return TooLong;
    }
    m_reply += line;
    scan(line);
    // A value still open waits for the next line; anything else is for the
    // JSON parser to judge.
    return m_ended || m_depth == 0 ? Complete : Pending;
}

void PresetReplyBuffer::scan(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (m_ended)
            return;
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
            continue;
        }
        switch (c) {
        case '{':
        case '[':
            ++m_depth;
            break;
        case '}':
        case ']':
            m_ended = --m_depth <= 0;
            break;
        case '"':
            m_inString = true;
            m_ended = m_depth == 0;
            break;
        case ' ':
        case '\t':
        case '\r':
        case '\n':
            break;
        default:
            m_ended = m_depth == 0;
            break;
        }
    }
}

QByteArray PresetReplyBuffer::take()
{
    QByteArray reply = std::exchange(m_reply, QByteArray());
    clear();
    return reply;
}

void PresetReplyBuffer::clear()
{
    m_reply.clear();
    m_depth = 0;
    m_inString = false;
    m_escaped = false;
    m_ended = false;
}
