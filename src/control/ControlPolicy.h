#pragma once
// Who may talk to the control interface: requests addressed to this machine's loopback under
// the server's own port (a page of another site that rebinds its name to 127.0.0.1 still sends
// its own name as Host), from no web page but the server's own, and, to change anything, with
// the model's token. No server here.

#include <QByteArray>
#include <QByteArrayView>

namespace faruna::ControlPolicy {

// Host is 127.0.0.1, [::1] or localhost (any letter case) with ":port".
bool hostAllowed(QByteArrayView host, quint16 port);
// No Origin (a program, not a browser page), or the server's own origin: http:// and a Host
// that hostAllowed takes.
bool originAllowed(QByteArrayView origin, quint16 port);
// The Authorization header is "Bearer <token>" with the model's token. The comparison takes
// the same time wherever the two differ.
bool bearerMatches(QByteArrayView authorization, QByteArrayView token);
// Two byte strings compared in time that depends on their lengths only.
bool sameBytes(QByteArrayView a, QByteArrayView b);

} // namespace faruna::ControlPolicy
