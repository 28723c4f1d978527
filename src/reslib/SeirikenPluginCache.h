#pragma once
// Plug-in files read once and kept while they stay unchanged: the preview passes the path again
// for every ticket it draws, and a parse per stop would cost more than the drawing.

#include "reslib/SeirikenPlugin.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <memory>

namespace faruna {

class SeirikenPluginCache
{
public:
    // Files remembered at most; the oldest is dropped first.
    static constexpr int MaxEntries = 16;

    // The plug-in at path, read again only when its size or modification time has changed.
    // nullptr when the path is not a valid plug-in (also remembered while the file is unchanged).
    std::shared_ptr<const SeirikenPlugin> get(const QString &path);

    // How many times a file was read and parsed; benchmarks and tests look at it.
    int reads() const { return m_reads; }
    void clear();

    // The one cache of the resource library.
    static SeirikenPluginCache &instance();

private:
    struct Entry
    {
        qint64 size = -1;
        QDateTime modified;
        std::shared_ptr<const SeirikenPlugin> plugin;
        quint64 used = 0;
    };
    QHash<QString, Entry> m_entries;
    quint64 m_clock = 0;
    int m_reads = 0;
};

} // namespace faruna
