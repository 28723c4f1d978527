#pragma once
// The resource library's system query.

#include <QString>

namespace faruna {

// The name of the running system, e.g. "Debian GNU/Linux 12 (bookworm)".
QString GetOsInfo();

} // namespace faruna
