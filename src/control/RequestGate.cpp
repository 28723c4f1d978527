/*
 * Walks a connection's bytes, counting off bodies in blocks and collecting heads byte by byte.
 * When a blank line closes a head, endHead judges it and sets either the body length to expect or
 * a verdict that ends the walk. m_head and m_bodyLeft carry an unfinished request into the next
 * feed, so the bytes may be split anywhere but must come in order.
 */
#include "RequestGate.h"

#include <QList>
#include <algorithm>

namespace faruna {

namespace {

bool headEnds(const QByteArray &head)
{
    // Lines may end in CRLF or a bare LF; a CRLF head is caught by its last three bytes.
    return head.endsWith("\n\r\n") || head.endsWith("\n\n");
}

} // namespace

RequestGate::Outcome RequestGate::feed(QByteArrayView bytes)
{
    Outcome outcome;
    qsizetype at = 0;
    while (m_verdict == Verdict::Pass && at < bytes.size()) {
        if (m_bodyLeft > 0) {
            // With 10 bytes left and 4 given, 6 stay for the next feed; with 15 given, the other 5
            // begin the next head.
            const qint64 take = std::min<qint64>(m_bodyLeft, bytes.size() - at);
            m_bodyLeft -= take;
            at += take;
            if (m_bodyLeft == 0)
                ++outcome.completed;
            continue;
        }
        const char c = bytes[at++];
        // Blank lines between requests are skipped, as HTTP readers do.
        if (m_head.isEmpty() && (c == '\r' || c == '\n'))
            continue;
        // Tested before the append: a head of exactly 8192 bytes passes, and one more byte is
        // refused.
        if (m_head.size() >= MaxHeadBytes) {
            m_verdict = Verdict::HeadTooLarge;
            break;
        }
        m_head.append(c);
        if (c == '\n' && headEnds(m_head)) {
            m_verdict = endHead();
            m_head.clear();
            // A request without a body ends with its head; one with a body is counted above at its
            // last byte.
            if (m_verdict == Verdict::Pass && m_bodyLeft == 0)
                ++outcome.completed;
        }
    }
    outcome.verdict = m_verdict;
    return outcome;
}

RequestGate::Verdict RequestGate::endHead()
{
    const QList<QByteArray> lines = m_head.split('\n');
    qint64 length = -1;
    bool upgrade = false;
    // Headers the server decides by: with two of one, the check could read one and the handler
    // the other.
    static const QList<QByteArray> deciding = {"host", "origin", "authorization", "content-length"};
    QList<QByteArray> seen;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // A folded continuation line is read differently by different readers.
        if (line.startsWith(' ') || line.startsWith('\t'))
            return Verdict::Malformed;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return Verdict::Malformed;
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (deciding.contains(name)) {
            if (seen.contains(name))
                return Verdict::Malformed;
            seen.append(name);
        }
        if (name == "content-length") {
            // Twelve digits fit easily in a qint64, so the conversion cannot overflow. Signs fail
            // the digit test, and a longer number is Malformed rather than BodyTooLarge.
            if (value.isEmpty() || value.size() > 12 ||
                !std::all_of(value.begin(), value.end(),
                             [](char d) { return d >= '0' && d <= '9'; }))
                return Verdict::Malformed;
            length = value.toLongLong();
        } else if (name == "transfer-encoding") {
            return Verdict::NoLength;
        } else if (name == "upgrade" && value.toLower().contains("websocket")) {
            upgrade = true;
        }
    }
    // Decided after all headers are read, so a bad line further down still counts. With a method
    // other than GET, the upgrade header is ignored and the request is framed as usual.
    if (upgrade && lines.first().startsWith("GET "))
        return length > 0 ? Verdict::Malformed : Verdict::Upgrade;
    if (length > MaxBodyBytes)
        return Verdict::BodyTooLarge;
    m_bodyLeft = std::max<qint64>(length, 0);
    return Verdict::Pass;
}

} // namespace faruna
