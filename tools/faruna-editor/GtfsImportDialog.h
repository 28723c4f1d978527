#pragma once
// 「GTFS から読み込む」: a GTFS-JP feed (zip or folder), its trip patterns as faruna-gtfs --list
// shows them, and the chosen trip converted by the tool's own convertTrip into stops, fares and
// announcements for the editor.

#include "editor/GtfsImport.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace faruna {

// One trip of a feed as the editor takes it. Nothing, with the reason in error, when the feed or
// trip cannot be used; with cuts (more than the display holds) only when takeWhatFits.
std::optional<ImportedRoute> importGtfsTrip(const QString &feed, const QByteArray &trip,
                                            bool takeWhatFits, QString &error,
                                            QStringList *cuts = nullptr);

class GtfsImportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GtfsImportDialog(QWidget *parent = nullptr);

    // Reads the feed's trip patterns into the table; false (and why, on the dialog) when the
    // feed cannot be read.
    bool loadFeed(const QString &path);
    // The trip of the chosen pattern; empty when none is chosen.
    QByteArray chosenTrip() const;
    QString feedPath() const { return m_feed; }

    QLineEdit *feedEdit = nullptr;
    QPushButton *folderButton = nullptr;
    QPushButton *zipButton = nullptr;
    QPushButton *readButton = nullptr;
    QTableWidget *patternTable = nullptr;
    QLabel *messageLine = nullptr;
    QPushButton *importButton = nullptr;

private:
    QString m_feed;
    std::vector<QByteArray> m_trips;
};

// The importer the editor calls: the dialog, then the conversion (asking before taking a trip
// that does not wholly fit).
std::optional<ImportedRoute> chooseGtfsTrip(QWidget *owner);

} // namespace faruna
