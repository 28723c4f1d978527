/*
 * Turns a route's files into editor stops and announcements, and a document back into files.
 * Loading parses the fare records, joins them with their extras by position, and last of all fills
 * readings that are still empty from the announcements. Saving runs checkForSave first, then
 * writes each output aside through PendingFile, and commits them one after another only when all
 * are written. Failures come back as Japanese text, in the result structs or through an error
 * argument, so callers can show them as they are.
 */
#include "RouteFiles.h"

#include "common/FileSystem.h"
#include "common/SafeSaveFile.h"
#include "editor/RouteRules.h"
#include "operation/FareCsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace faruna {

namespace {

// takeReadings spells the same words in its regular expression. Change them together, or the
// announcements made by announcementFor are no longer recognised there.
const QString Prefix = QStringLiteral("次は、");
const QString Suffix = QStringLiteral("です。");

// For messages only; files are opened by the path as it was given.
QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Pairs records and extras by index. With 5 records and 3 extras the last two stops get empty
// extras; with 3 records and 5 extras the last two extras are dropped. The extras come by value so
// that they can be moved out one by one.
std::vector<EditorStop> stopsOf(const std::vector<FareRecord> &records, RouteExtras extras = {})
{
    std::vector<EditorStop> stops;
    stops.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        stops.push_back(
            {records[i], i < extras.stops.size() ? std::move(extras.stops[i]) : StopExtras{}});
    return stops;
}

// True when each UTF-16 unit is hiragana, katakana (the block that also holds the long vowel mark)
// or a space, narrow or wide. One kanji, digit or Latin letter makes it false, and so does empty
// text.
bool isKana(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3041 && u <= 0x309F) || (u >= 0x30A0 && u <= 0x30FF) || u == u' ' ||
               u == 0x3000;
    });
}

// A file written aside by the writers' rule (SafeSaveFile), renamed over its target on commit,
// with the editor's messages.
class PendingFile
{
public:
    explicit PendingFile(const QString &path) : m_path(path), m_file(path) {}

    // After true the caller must finish with commit or cancel. After false, error holds the
    // message and no further call is needed.
    bool write(const QByteArray &bytes, QString &error)
    {
        // refused() tells a target that is not a regular file from an ordinary failure to open,
        // whose reason is errorString().
        if (!m_file.open()) {
            error = m_file.refused()
                        ? QStringLiteral("%1 は通常のファイルではないため、書き込めません。")
                              .arg(shownPath(m_path))
                        : QStringLiteral("%1 に書き込めません（%2）。")
                              .arg(shownPath(m_path), m_file.errorString());
            return false;
        }
        if (!m_file.write(bytes)) {
            error = QStringLiteral("%1 に書き込めません（%2）。")
                        .arg(shownPath(m_path), m_file.errorString());
            m_file.cancel();
            return false;
        }
        return true;
    }

    // Called only after write has returned true; until then the target keeps its old contents.
    bool commit(QString &error)
    {
        if (m_file.commit())
            return true;
        error = QStringLiteral("%1 に書き込めません（%2）。")
                    .arg(shownPath(m_path), m_file.errorString());
        return false;
    }

    // Lets saveRoute drop files already written aside when a later one fails.
    void cancel() { m_file.cancel(); }

private:
    QString m_path;
    SafeSaveFile m_file;
};

} // namespace

// Checks in the order missing, not regular, too large, unreadable, so that each has its own
// message. An empty file is not an error: it returns an empty array, which differs from nothing.
std::optional<QByteArray> readBoundedFile(const QString &path, qint64 limit, QString &error)
{
    QFile file(path);
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral("ファイルがありません。");
        return std::nullopt;
    }
    if (!openRegularFile(file)) {
        error = isRegularFile(path)
                    ? QStringLiteral("ファイルを開けません（%1）。").arg(file.errorString())
                    : QStringLiteral("通常のファイルではありません。");
        return std::nullopt;
    }
    // Turns away a large file before any of it is read into memory.
    if (file.size() > limit) {
        error = QStringLiteral("ファイルが大きすぎます（%1バイト、最大%2バイト）。")
                    .arg(file.size())
                    .arg(limit);
        return std::nullopt;
    }
    // No more than the limit, should the file grow meanwhile.
    QByteArray bytes = file.read(limit + 1);
    // The read asks for one byte more than the limit: with a limit of 10, getting 11 bytes proves
    // the file is too long, while 10 or fewer is within bounds.
    if (bytes.size() > limit) {
        error = QStringLiteral("ファイルが大きすぎます（最大%1バイト）。").arg(limit);
        return std::nullopt;
    }
    // A failed read can still return a short or empty array, so the error state has to be asked
    // before the bytes are used.
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("ファイルを読めません（%1）。").arg(file.errorString());
        return std::nullopt;
    }
    return bytes;
}

QString RouteLocation::hy3Path() const
{
    return findDataFile(fareFolder, route + QStringLiteral(".hy3"));
}

QString RouteLocation::tapePath() const
{
    return tapeFilePath(tapeFolder, route);
}

// Derived from hy3Path, so the extras are looked for beside the .hy3 that was found.
QString RouteLocation::extrasPath() const
{
    return routeExtrasPath(hy3Path());
}

// Only the .hy3 can stop the route from opening. Trouble with the extras or the announcements
// becomes a warning, and the route opens without them.
LoadedRoute loadHy3(const QString &path, const QString &tapePath)
{
    LoadedRoute loaded;
    const QString name = QFileInfo(path).fileName();
    QString why;
    const std::optional<QByteArray> bytes = readBoundedFile(path, MaxHy3Bytes, why);
    if (!bytes) {
        loaded.error = QStringLiteral("%1 を開けません：%2").arg(name, why);
        return loaded;
    }
    FareRecords parsed = parseHy3Strict(*bytes);
    if (parsed.error) {
        loaded.error = QStringLiteral("%1 を開けません：%2").arg(name, parsed.error->japanese);
        return loaded;
    }
    const RouteExtrasRead extras = readRouteExtrasFile(routeExtrasPath(path));
    if (extras.status == RouteExtrasRead::Status::Refused) {
        loaded.unreadExtras = extras.error;
        loaded.warnings.push_back(
            extras.error +
            QStringLiteral(" 読み・外国語の名前・IC 運賃は空で開きます。このファイルは、保存の"
                           "ときに置き換えてよいと答えるまでそのままです。"));
    } else if (extras.extras.stops.size() > parsed.records.size()) {
        // The count is checked here because stopsOf drops the surplus silently, and the next save
        // would then write the shorter list.
        loaded.warnings.push_back(
            QStringLiteral("追加データ %1 には停留所が %2 件ありますが、%3 には %4 件しかありま"
                           "せん。余りは保存すると消えます。")
                .arg(QFileInfo(routeExtrasPath(path)).fileName())
                .arg(extras.extras.stops.size())
                .arg(name)
                .arg(parsed.records.size()));
    }
    loaded.noTicket = extras.extras.noTicket;
    // The stops must have their extras before takeReadings runs, since it fills only readings that
    // are empty; a stored reading wins over an announced one.
    loaded.stops = stopsOf(parsed.records, extras.extras);
    // A missing announcement file gives an empty tape without a warning; only one that is there
    // and does not read is reported.
    if (!tapePath.isEmpty() && QFileInfo::exists(tapePath)) {
        TapeFileResult tape = readTapeFile(tapePath);
        if (tape.ok()) {
            loaded.tape = std::move(tape.entries);
            takeReadings(loaded.stops, loaded.tape);
        } else {
            loaded.warnings.push_back(
                QStringLiteral("放送データ %1 を読めません：%2 放送は空で開きます。保存すると"
                               "このファイルは置き換わります。")
                    .arg(QFileInfo(tapePath).fileName(), tape.failure->text()));
        }
    }
    return loaded;
}

LoadedRoute loadRoute(const RouteLocation &location)
{
    return loadHy3(location.hy3Path(), location.tapePath());
}

// Any error leaves the stops empty; rows the parser complained of without failing come back as
// warnings, and the tape stays empty.
LoadedRoute importFareCsv(const QString &path)
{
    LoadedRoute loaded;
    const QString name = QFileInfo(path).fileName();
    QString why;
    const std::optional<QByteArray> bytes = readBoundedFile(path, MaxConvertInputBytes, why);
    if (!bytes) {
        loaded.error = QStringLiteral("%1 を読めません：%2").arg(name, why);
        return loaded;
    }
    FareRecords parsed = parseFareCsv(*bytes);
    if (parsed.error) {
        // The message text can run over several lines; the first is enough for the editor.
        loaded.error = parsed.error->text(name).section(u'\n', 0, 0);
        return loaded;
    }
    // Checked before the stops are built, so a sheet with more stops than the fare table holds is
    // refused whole and not cut short.
    if (parsed.records.size() > std::size_t(FareTableSize)) {
        loaded.error = RouteRules::tooManyStops();
        return loaded;
    }
    for (const ConvertError &warning : parsed.warnings)
        loaded.warnings.push_back(warning.warningText(name).section(u'\n', 0, 0));
    // Read before the extras are moved into stopsOf on the next line.
    loaded.noTicket = parsed.extras.noTicket;
    loaded.stops = stopsOf(parsed.records, std::move(parsed.extras));
    return loaded;
}

// Counts the entries whose stepFlag is 1: the first leads to stops[1], the second to stops[2].
// With 3 stops, a third such entry reaches position 3 and ends the loop. An entry that steps but
// has other wording still counts, or the readings after it would land on the wrong stops.
void takeReadings(std::vector<EditorStop> &stops, const std::vector<TapeEntry> &tape)
{
    // 「次は、終点、さくらです。」 gives さくら. The name may hold neither 、 nor 。, and text after です。 is ignored
    // because only the start is anchored.
    static const QRegularExpression standard(QStringLiteral("^次は、(?:終点、)?([^、。]+)です。"));
    std::size_t position = 0;
    for (const TapeEntry &entry : tape) {
        if (entry.stepFlag != 1)
            continue;
        ++position;
        if (position >= stops.size())
            break;
        const QRegularExpressionMatch match = standard.match(entry.text);
        if (!match.hasMatch())
            continue;
        const QString said = match.captured(1).trimmed();
        EditorStop &stop = stops[position];
        // Text equal to the name adds nothing, because announcementFor falls back to the name when
        // the reading is empty.
        if (stop.extras.reading.isEmpty() && said != stop.record.StopName && isKana(said))
            stop.extras.reading = said;
    }
}

QString announcementFor(const EditorStop &stop)
{
    const QString said = stop.extras.reading.isEmpty() ? stop.record.StopName : stop.extras.reading;
    return Prefix + said + Suffix;
}

// Starts at 1 because the route begins at the first stop and nothing announces arriving there: 3
// stops give 2 entries, and none or one give an empty tape. Each entry steps the display, which is
// the order takeReadings counts by.
std::vector<TapeEntry> standardAnnouncements(const std::vector<EditorStop> &stops)
{
    std::vector<TapeEntry> tape;
    for (std::size_t i = 1; i < stops.size(); ++i)
        tape.push_back({announcementFor(stops[i]), 1, 1});
    return tape;
}

// Returns the first problem found, going from the route number to the stops, the announcements and
// finally the .hy3 format's own check. Rows are counted from 0 for selecting in the table, while
// the messages show row + 1; -1 means no row to show.
std::optional<SaveProblem> checkForSave(const RouteDocument &document, const QString &route)
{
    if (auto problem = RouteRules::routeNumberProblem(route))
        return SaveProblem{SaveProblem::Table::Route, -1, *problem};
    if (document.stopCount() == 0)
        return SaveProblem{SaveProblem::Table::Stops, -1,
                           QStringLiteral("停留所がありません。停留所を追加してください。")};
    // As a row counted from 0, FareTableSize is the first stop past the limit.
    if (document.stopCount() > FareTableSize)
        return SaveProblem{SaveProblem::Table::Stops, FareTableSize, RouteRules::tooManyStops()};
    for (int row = 0; row < document.stopCount(); ++row) {
        const EditorStop &stop = document.stop(row);
        if (auto problem = RouteRules::stopNameProblem(stop.record.StopName))
            return SaveProblem{SaveProblem::Table::Stops, row,
                               QStringLiteral("%1行目：%2").arg(row + 1).arg(*problem)};
        std::optional<QString> problem = RouteRules::readingProblem(stop.extras.reading);
        // Keeps the first problem: once one is set, the remaining names are not checked.
        for (const QString *name :
             {&stop.extras.english, &stop.extras.chinese, &stop.extras.korean})
            problem = problem ? problem : RouteRules::foreignNameProblem(*name);
        if (problem)
            return SaveProblem{SaveProblem::Table::Stops, row,
                               QStringLiteral("%1行目：%2").arg(row + 1).arg(*problem)};
    }
    for (int row = 0; row < document.entryCount(); ++row) {
        if (auto problem = RouteRules::announcementProblem(document.tape()[std::size_t(row)].text))
            return SaveProblem{SaveProblem::Table::Tape, row,
                               QStringLiteral("放送 %1行目：%2").arg(row + 1).arg(*problem)};
    }
    if (auto failed = checkForHy3(document.records()))
        return SaveProblem{SaveProblem::Table::Stops, std::max(0, failed->line - 2),
                           failed->japanese};
    return std::nullopt;
}

// Reads the location afresh, so it also answers for a route number other than the one that was
// opened.
std::optional<QString> unreadExtrasAt(const RouteLocation &location)
{
    const RouteExtrasRead read = readRouteExtrasFile(location.extrasPath());
    if (read.status == RouteExtrasRead::Status::Refused)
        return read.error;
    return std::nullopt;
}

// Works in three phases: decide and encode, write everything aside, commit. A failure in the first
// two leaves the route's files as they were.
SaveOutcome saveRoute(const RouteDocument &document, const RouteLocation &location,
                      UnreadExtras unread)
{
    if (auto problem = checkForSave(document, location.route))
        return {false, problem->message};
    const RouteExtras extras = document.extras();
    const QString extrasPath = location.extrasPath();
    const QString extrasName = QFileInfo(extrasPath).fileName();
    const RouteExtrasRead there = readRouteExtrasFile(extrasPath);
    // With Replace, an extras file that cannot be read is treated like any other: overwritten when
    // the route has extras, removed when it has none.
    const bool keepUnread =
        there.status == RouteExtrasRead::Status::Refused && unread == UnreadExtras::Keep;
    const bool writeExtras = !extras.empty() && !keepUnread;
    // A file of extras the route no longer has would put them back at the next opening.
    // Only a file is removed: a folder, pipe or device of that name is left to its owner.
    const bool removeExtras = extras.empty() && !keepUnread &&
                              there.status != RouteExtrasRead::Status::Missing &&
                              isRegularFile(extrasPath);
    // The fare data and the tape are encoded before any file is opened, so a tape that cannot be
    // encoded returns with nothing to cancel.
    const QByteArray hy3 = encodeHy3(document.records());
    std::optional<QByteArray> tape;
    if (document.entryCount() > 0) {
        tape = writeTapeFile(document.tape());
        if (!tape)
            return {false, QStringLiteral("放送データを書き出せません。")};
    }

    QString error;
    PendingFile hy3File(location.hy3Path());
    if (!hy3File.write(hy3, error))
        return {false, error};
    // Stays empty when there is no tape to write, and the later steps test for that.
    std::optional<PendingFile> tapeFile;
    if (tape) {
        tapeFile.emplace(location.tapePath());
        if (!tapeFile->write(*tape, error)) {
            hy3File.cancel();
            return {false, error};
        }
    }
    std::optional<PendingFile> extrasFile;
    if (writeExtras) {
        extrasFile.emplace(extrasPath);
        if (!extrasFile->write(writeRouteExtras(extras), error)) {
            hy3File.cancel();
            if (tapeFile)
                tapeFile->cancel();
            return {false, error};
        }
    }
    // The fare data goes first. If it fails, the other two are cancelled and none of the three has
    // been replaced.
    if (!hy3File.commit(error)) {
        if (tapeFile)
            tapeFile->cancel();
        if (extrasFile)
            extrasFile->cancel();
        return {false, error};
    }
    // From here on the new .hy3 is in place and is not taken back, so the message has to say what
    // was saved as well as what failed.
    if (tapeFile && !tapeFile->commit(error)) {
        if (extrasFile)
            extrasFile->cancel();
        return {false, QStringLiteral("運賃データは保存しましたが、放送データを保存できません"
                                      "でした。") +
                           error};
    }
    if (extrasFile && !extrasFile->commit(error))
        return {false, QStringLiteral("運賃データと放送データは保存しましたが、追加データを保存"
                                      "できませんでした。") +
                           error};
    QStringList said;
    // An empty tape never empties or removes an announcement file already there; the user is told
    // that it stays.
    if (!tape && QFileInfo::exists(location.tapePath()))
        said << QStringLiteral("放送がないため、%1 はそのままにしました。")
                    .arg(QFileInfo(location.tapePath()).fileName());
    // Done after the commits, so a save that fails earlier leaves the old extras file. Failing to
    // remove it adds a note, but the save still counts as done.
    if (removeExtras) {
        QFile file(extrasPath);
        if (!file.remove())
            said << QStringLiteral("読み・外国語の名前・IC 運賃がなくなりましたが、%1 を消せません"
                                   "でした（%2）。")
                        .arg(extrasName, file.errorString());
        else
            said << QStringLiteral("読み・外国語の名前・IC 運賃がなくなったため、%1 を消しました。")
                        .arg(extrasName);
    }
    if (keepUnread)
        said << QStringLiteral(
                    "%1 は読めないため、そのままにしました（読み・外国語の名前・IC 運賃は"
                    "保存していません）。")
                    .arg(extrasName);
    else if (writeExtras && there.status == RouteExtrasRead::Status::Missing)
        said << QStringLiteral("読み・外国語の名前・IC 運賃を %1 に書きました。").arg(extrasName);
    return {true, said.join(u' ')};
}

// The document is not put through checkForSave here.
SaveOutcome exportFareCsv(const RouteDocument &document, const QString &path)
{
    QString error;
    PendingFile file(path);
    const RouteExtras extras = document.extras();
    if (!file.write(writeFareCsv(document.records(), extras), error) || !file.commit(error))
        return {false, error};
    // The sheet marks 無券 at the stop that issues the ticket, so a ticket no stop issues is lost.
    const bool issued =
        std::any_of(document.stops().begin(), document.stops().end(), [&](const EditorStop &stop) {
            return stop.record.TicketNo == extras.noTicket;
        });
    // The file is complete in this case, so saved stays true and the message tells what it lacks.
    // For example, noTicket 5 where no stop has TicketNo 5.
    if (extras.noTicket != 0 && !issued)
        return {true,
                QStringLiteral("無券の整理券 %1 番を出す停留所がないため、無券は書いていません。")
                    .arg(extras.noTicket)};
    return {true, QString()};
}

// error may be null when the caller needs only the result, and it is left untouched on success.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QString why;
    PendingFile file(path);
    const bool written = file.write(bytes, why) && file.commit(why);
    if (!written && error)
        *error = why;
    return written;
}

} // namespace faruna
