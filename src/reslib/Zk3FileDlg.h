#pragma once
// The resource library's file dialog. Callers describe the file types as the library takes
// them: pairs of description and pattern, each followed by a NUL, and one more NUL at the end.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

class QWidget;

namespace faruna {

// The full path of the chosen file, "" when cancelled. flags 0 opens an existing file;
// initialText is the file name the dialog starts with.
QString Zk3FileDlg(QWidget *owner, std::int32_t flags, const QString &filter,
                   const QString &initialText, const QString &title);

// "desc" NUL "pattern" NUL ... NUL, from pairs.
QString makeZk3Filter(std::initializer_list<std::pair<QString, QString>> pairs);

// The same filter as QFileDialog name filters: "desc (pattern pattern)". A description that
// already ends in its patterns in parentheses is kept as it is; ";" between patterns becomes
// a blank. An incomplete last pair is dropped.
QStringList toQtNameFilters(const QString &filter);

// Tests answer the dialog in its place; an empty responder restores the real dialog.
struct Zk3FileRequest
{
    QWidget *owner = nullptr;
    std::int32_t flags = 0;
    QStringList nameFilters;
    QString initialText;
    QString title;
};
using Zk3FileResponder = std::function<QString(const Zk3FileRequest &)>;
void setZk3FileResponder(Zk3FileResponder responder);

} // namespace faruna
