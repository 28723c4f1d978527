#pragma once
// Counting the processes this one has started and not yet reaped, from /proc: the speech tests
// and the speech benchmark bound the synthesisers running at once with it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <unistd.h>

namespace faruna::test {

inline int childProcesses()
{
    const QByteArray self = QByteArray::number(qint64(getpid()));
    int count = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &pid : pids) {
        if (pid.isEmpty() || !pid[0].isDigit())
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold spaces and brackets.
        const QByteArray line = stat.read(4096);
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        count += fields.size() > 1 && fields[1] == self;
    }
    return count;
}

} // namespace faruna::test
