/*
 * Returns Qt's readable system name, or kernel type and version when that is empty.
 */
#include "OsInfo.h"

#include <QSysInfo>

namespace faruna {

QString GetOsInfo()
{
    const QString name = QSysInfo::prettyProductName();
    return name.isEmpty() ? QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion()
                          : name;
}

} // namespace faruna
