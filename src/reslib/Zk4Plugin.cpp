/*
 * Each function looks the plug-in up by its path in the shared cache on every call, then copies or
 * draws from the entry it gets and reports 1 or 0. The checks come before the first change to the
 * target, so a result of 0 leaves it as it was.
 */
#include "Zk4Plugin.h"

#include "reslib/SeirikenDraw.h"
#include "reslib/SeirikenPluginCache.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>

namespace faruna {

std::int32_t ZK4_GetPlgInfo(const QString &path, PlgInfo &info)
{
    const auto plugin = SeirikenPluginCache::instance().get(path);
    if (!plugin)
        return 0;
    info = plugin->info;
    return 1;
}

std::int32_t ZK4_SetPlgComment(const QString &path, QPlainTextEdit *box)
{
    const auto plugin = SeirikenPluginCache::instance().get(path);
    if (!plugin || !box)
        return 0;
    box->setPlainText(plugin->notes);
    return 1;
}

std::int32_t ZK4_SetCorpAddList(const QString &path, QComboBox *list)
{
    const auto plugin = SeirikenPluginCache::instance().get(path);
    if (!plugin || !list)
        return 0;
    list->clear();
    list->addItems(plugin->companies);
    // An index of -1 leaves nothing selected when the plug-in names no company.
    list->setCurrentIndex(plugin->companies.isEmpty() ? -1 : 0);
    return 1;
}

std::int32_t ZK4_DrawSeiriken(const QString &path, QImage &image, const QString &stopName,
                              const QString &date, const QString &time, std::int32_t route,
                              std::int16_t ticketNo, std::int16_t stopIndex, std::int16_t company)
{
    const auto plugin = SeirikenPluginCache::instance().get(path);
    // QPainter cannot begin on a null image, so that case is turned away before a painter is made.
    if (!plugin || image.isNull())
        return 0;
    QPainter painter(&image);
    drawSeiriken(painter, *plugin,
                 SeirikenTicket{stopName, date, time, route, ticketNo, stopIndex, company});
    return 1;
}

} // namespace faruna
