#pragma once
// The bytes a client sends on one connection, watched before the HTTP server reads them: it
// finds where each request's head and body end and stops a connection whose head or body is
// larger than the interface takes, whose body is not framed by one plain Content-Length, or that
// names its host, origin or token twice (what two readers could take differently). Bodies are
// counted, never kept. No socket here.

#include <QByteArray>
#include <QByteArrayView>

namespace faruna {

class RequestGate
{
public:
    static constexpr qsizetype MaxHeadBytes = 8 * 1024;
    static constexpr qint64 MaxBodyBytes = 64 * 1024;

    enum class Verdict
    {
        Pass,         // nothing wrong so far
        Upgrade,      // the head asked for a WebSocket: what follows is no longer HTTP
        HeadTooLarge, // request line and headers beyond MaxHeadBytes
        BodyTooLarge, // a Content-Length beyond MaxBodyBytes
        NoLength,     // Transfer-Encoding, which only Content-Length framing replaces here
        Malformed,    // a Content-Length that is no number, a second Host, Origin, Authorization
                      // or Content-Length, a folded line
    };

    struct Outcome
    {
        Verdict verdict = Verdict::Pass;
        int completed = 0; // requests whose last byte came in this feed
    };

    // The next bytes of the connection. Once the verdict is other than Pass, it stays.
    Outcome feed(QByteArrayView bytes);
    Verdict verdict() const { return m_verdict; }
    // True while a request has begun and not ended.
    bool midRequest() const { return !m_head.isEmpty() || m_bodyLeft > 0; }

private:
    Verdict endHead();

    QByteArray m_head;
    qint64 m_bodyLeft = 0;
    Verdict m_verdict = Verdict::Pass;
};

} // namespace faruna
