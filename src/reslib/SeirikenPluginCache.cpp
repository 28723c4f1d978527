/*
 * Answers a path from a table of parsed plug-ins, reading the file again when its size or
 * modification time differs from the stored one. m_clock rises with each lookup of an existing
 * file and stamps the entry used, so the lowest stamp marks the least recently used one. There is
 * no lock, so calls must not overlap.
 */
#include "SeirikenPluginCache.h"

#include <QFileInfo>

namespace faruna {

std::shared_ptr<const SeirikenPlugin> SeirikenPluginCache::get(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    const QFileInfo info(path);
    if (!info.isFile()) {
        m_entries.remove(path);
        return nullptr;
    }
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    ++m_clock;

    auto found = m_entries.find(path);
    if (found != m_entries.end() && found->size == size && found->modified == modified) {
        found->used = m_clock;
        return found->plugin;
    }

    ++m_reads;
    std::optional<SeirikenPlugin> read = readSeirikenPlugin(path);
    Entry entry;
    entry.size = size;
    entry.modified = modified;
    entry.used = m_clock;
    // A failed read leaves plugin null and is stored all the same.
    if (read)
        entry.plugin = std::make_shared<const SeirikenPlugin>(std::move(*read));

    // Replacing a changed file's entry does not grow the table, so only a new path pushes one out.
    if (found == m_entries.end() && m_entries.size() >= MaxEntries) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->used < oldest->used)
                oldest = it;
        }
        m_entries.erase(oldest);
    }
    m_entries.insert(path, entry);
    return entry.plugin;
}

void SeirikenPluginCache::clear()
{
    m_entries.clear();
    m_reads = 0;
}

SeirikenPluginCache &SeirikenPluginCache::instance()
{
    static SeirikenPluginCache cache;
    return cache;
}

} // namespace faruna
