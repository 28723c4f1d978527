/*
 * Decides from header values alone whether a request may go on. The functions keep no state, so
 * the caller passes in the port and the token each time.
 */
#include "ControlPolicy.h"

namespace faruna::ControlPolicy {

bool hostAllowed(QByteArrayView host, quint16 port)
{
    // With port 8080, "LocalHost:8080" loses ":8080" and matches as "localhost"; a Host without
    // the port is refused.
    const QByteArray suffix = ':' + QByteArray::number(port);
    if (!host.endsWith(suffix))
        return false;
    const QByteArray name = host.first(host.size() - suffix.size()).toByteArray().toLower();
    return name == "127.0.0.1" || name == "[::1]" || name == "localhost";
}

bool originAllowed(QByteArrayView origin, quint16 port)
{
    // Null means that no header was sent. One sent empty is not null and fails below.
    if (origin.isNull())
        return true;
    static constexpr QByteArrayView scheme = "http://";
    return origin.startsWith(scheme) && hostAllowed(origin.sliced(scheme.size()), port);
}

bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    // Read through a volatile so that the loop is not cut short at the first difference.
    volatile unsigned char result = difference;
    return result == 0;
}

bool bearerMatches(QByteArrayView authorization, QByteArrayView token)
{
    static constexpr QByteArrayView scheme = "Bearer ";
    // Without the test for an empty token, a bare "Bearer " would match it.
    if (token.isEmpty() || authorization.size() < scheme.size())
        return false;
    if (authorization.first(scheme.size()).toByteArray().toLower() != "bearer ")
        return false;
    return sameBytes(authorization.sliced(scheme.size()).trimmed(), token);
}

} // namespace faruna::ControlPolicy
