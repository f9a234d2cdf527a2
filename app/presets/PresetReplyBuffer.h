#pragma once

#include <QByteArray>

// Gathers the presets connection's reply lines into whole JSON replies. A
// reply normally ends at its line end; one cut inside an object, array or
// string goes on in the next line (joined without a separator). Each byte is
// looked at once, so a reply left open costs linear time, and a reply over
// the bound is refused.
class PresetReplyBuffer
{
public:
    enum Outcome
    {
        // The reply goes on in the next line.
        Pending,
        // take() gives the whole reply.
        Complete,
        // Over the bound: what was gathered is dropped.
        TooLong
    };

    explicit PresetReplyBuffer(int maxBytes);

    // One received line without its line end.
    Outcome append(const QByteArray& line);
    // The complete reply; the buffer starts afresh.
    QByteArray take();
    void clear();
    int maxBytes() const { return m_maxBytes; }

private:
    void scan(const QByteArray& bytes);

    int m_maxBytes;
    QByteArray m_reply;
    // Where the scan stands: open objects and arrays, inside a string, after
    // a backslash there, and whether the top-level value has ended.
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
    bool m_ended = false;
};
