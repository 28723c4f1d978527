/*
 * Turns a command line into either a listing of a GTFS feed's trip patterns or the data files of
 * one trip. runGtfsTool() checks the arguments, opens the feed and passes it to list() or
 * convert(), which return their texts and exit code in a GtfsToolResult instead of printing. Exit
 * code 2 stands for a wrong command line and 1 for a feed, trip or output that fails; warnings
 * leave the code alone. convert() settles its checks of content and targets first, then locks the
 * folder, writes, and merges the readings last.
 */
#include "GtfsTool.h"

#include "GtfsPatterns.h"
#include "GtfsTrip.h"
#include "operation/FareCsv.h"

#include "common/FileSystem.h"
#include "common/FolderLock.h"
#include "common/SafeSaveFile.h"
#include "sound/SpeechText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace faruna {

namespace {

// Five digits reach 99999 at most, so toInt() on a checked number cannot overflow.
constexpr int MaxRouteDigits = 5; // the route number the control panel takes

// The limits are written out as plain text in both languages, so a change of a limit in the
// conversion has to be repeated here twice.
const char *const Usage =
    "使い方: faruna-gtfs フィード --list\n"
    "        faruna-gtfs フィード --trip 便ID --route 系統番号 [--out フォルダ] [--force]\n"
    "フィードは GTFS-JP の zip ファイルか、それを展開したフォルダです。\n"
    "--list は系統と運行パターン (同じ停留所を同じ行先・方向で走る便) を1行ずつ示します。\n"
    "--trip は1便を 系統番号.hy3 (運賃データ) と 系統番号tp.csv (放送用データ) にします。\n"
    "停留所名の ja-Hrkt の読みは、出力先の読み方辞書 yomi.csv に書き足します。\n"
    "収まらないもの (301 か所を超える停留所、150 枚を超える整理券、32767 を超える運賃、\n"
    "シフトJIS で表せない名前、stops.txt にない停留所) があると何も書き出しません。\n"
    "--force を付けると収まる分だけを書き出し、切り詰めた内容を示します。\n"
    "usage: faruna-gtfs FEED --list\n"
    "       faruna-gtfs FEED --trip TRIP_ID --route NUMBER [--out FOLDER] [--force]\n"
    "FEED is a GTFS-JP zip file or the folder it was unpacked into.\n"
    "--list shows each route and its trip patterns (trips running the same stops under the\n"
    "same headsign and direction), one a line.\n"
    "--trip turns one trip into NUMBER.hy3 (fare data) and NUMBERtp.csv (announcements);\n"
    "the ja-Hrkt readings of its stop names are added to yomi.csv, the readings dictionary.\n"
    "Anything that does not fit (more than 301 stops, more than 150 tickets, a fare above\n"
    "32767, a name Shift-JIS cannot hold, a stop missing from stops.txt) writes nothing;\n"
    "--force writes what fits and lists what was cut.\n";

QString placeJa(const GtfsProblem &p)
{
    QString place = p.fileName;
    if (p.error.line > 0)
        place += QStringLiteral(" %1行目").arg(p.error.line);
    return place.isEmpty() ? QString() : place + QStringLiteral(": ");
}

QString placeEn(const GtfsProblem &p)
{
    QString place = p.fileName;
    if (p.error.line > 0)
        place += QStringLiteral(", line %1").arg(p.error.line);
    return place.isEmpty() ? QString() : place + QStringLiteral(": ");
}

// All six texts go into one arg() call, which replaces the markers in a single pass: a %1 inside a
// name from the feed stays as it is. The English label goes through Latin-1, so it has to be plain
// ASCII.
QString describe(const GtfsProblem &p, const char *labelJa, const char *labelEn)
{
    return QStringLiteral("%1: %2%3\n%4: %5%6\n")
        .arg(QString::fromUtf8(labelJa), placeJa(p), p.error.japanese, QLatin1String(labelEn),
             placeEn(p), p.error.english);
}

QString describe(const ConvertError &error, const char *labelJa, const char *labelEn)
{
    return describe(GtfsProblem{QString(), error}, labelJa, labelEn);
}

// For faults in the command line alone: the usage text follows the message, which refused() leaves
// out.
GtfsToolResult usageError(const QString &japanese, const QString &english)
{
    GtfsToolResult result;
    result.exitCode = 2;
    result.err = describe(ConvertError{0, 0, japanese, english}, "エラー", "error") +
                 QString::fromUtf8(Usage);
    return result;
}

// Takes the result by value and appends to it, so warnings gathered earlier still come out ahead
// of the error.
GtfsToolResult refused(GtfsToolResult result, const GtfsProblem &problem)
{
    result.exitCode = 1;
    result.err += describe(problem, "エラー", "error");
    return result;
}

// Lies in the output folder itself, so runs into different folders do not wait for each other.
constexpr char LockFileName[] = ".faruna-gtfs.lock";
// A run that finds the folder locked tries again this often before it gives up: the pair of
// another run takes milliseconds to write.
constexpr int LockTries = 200;
// 200 tries 50 ms apart make a wait of about 10 seconds before the run gives up.
constexpr int LockRetryMs = 50;

// One hook for the whole process, made at first use. Access is not synchronised, so it has to be
// set while no conversion runs.
std::function<void()> &writeHook()
{
    static std::function<void()> hook;
    return hook;
}

QString cell(QString text)
{
    // One line per pattern, fields apart by tabs: a tab or line break in the feed's text
    // would break the line.
    text.replace(u'\t', u' ');
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// The table goes to out and the warnings to err, so out can be piped or saved as tab-separated
// text.
GtfsToolResult list(const GtfsFeedSource &source)
{
    GtfsToolResult result;
    const GtfsListing listing = listPatterns(source);
    if (listing.failure)
        return refused(result, *listing.failure);
    // Two heading rows, Japanese then English, stand before the data. Both name ten columns in the
    // order of the cells below; a new column has to be added in all three places.
    result.out =
        QStringLiteral("系統ID\t系統名\t系統名(長)\t行先\t方向\t始点\t終点\t停留所数\t便数\t"
                       "便ID(例)\n"
                       "route_id\tshort_name\tlong_name\theadsign\tdirection\tfirst_stop\t"
                       "last_stop\tstops\ttrips\texample_trip\n");
    for (const GtfsPattern &p : listing.patterns) {
        // The texts pass through cell() because they come from the feed; the two counts are made
        // here and cannot hold a tab.
        result.out += QStringList{cell(QString::fromUtf8(p.routeId)),
                                  cell(p.shortName),
                                  cell(p.longName),
                                  cell(p.headsign),
                                  cell(p.direction),
                                  cell(p.firstStop),
                                  cell(p.lastStop),
                                  QString::number(p.stops),
                                  QString::number(p.trips),
                                  cell(QString::fromUtf8(p.exampleTrip))}
                          .join(u'\t') +
                      u'\n';
    }
    for (const GtfsProblem &warning : listing.warnings)
        result.err += describe(warning, "警告", "warning");
    return result;
}

// Filled by runGtfsTool() after its checks. convert() builds file names straight from route and
// relies on it being digits only, so that no path separator can get in.
struct ConvertRequest
{
    QByteArray tripId;
    QString route; // decimal, no leading zeros
    QString outFolder;
    bool force = false;
};

// The feed's readings go into the folder's readings dictionary (yomi.csv): names it does not
// hold yet are added, a name the user has already given a reading keeps it. What cannot be a
// pair of the dictionary is left out with a warning; a dictionary that cannot be written costs
// only the readings, never the trip.
QString mergeReadings(const QString &dir, const QString &inside,
                      const std::vector<std::pair<QString, QString>> &pairs)
{
    if (pairs.empty())
        return QString();
    const QString name = Readings::fileName();
    const QString path = findDataFile(dir, name);
    QStringList problems;
    Readings readings = Readings::read(path, &problems);
    QString err;
    // An empty dictionary with problems counts as unreadable. Going on would replace the user's
    // file with one holding only the feed's readings.
    if (readings.isEmpty() && !problems.isEmpty()) {
        return QStringLiteral("警告: %1 を読めないため、読みを書き足していません。\n"
                              "warning: %1 cannot be read; no readings were added.\n")
            .arg(name);
    }
    int added = 0;
    for (const auto &[written, reading] : pairs) {
        // Asked before add(), so that a reading the user has corrected by hand survives later
        // conversions.
        if (readings.contains(written))
            continue;
        QString why;
        if (readings.add(written, reading, &why))
            ++added;
        else
            err += QStringLiteral("警告: %1「%2,%3」: %4\nwarning: %1: \"%2,%3\" is not added.\n")
                       .arg(name, written, reading, why);
    }
    // With nothing new the file is not rewritten and keeps its contents and time stamp.
    if (added == 0)
        return err;
    SafeSaveFile file(path, SafeSaveFile::Options::within(inside));
    // The steps stop at the first that fails. The result is only a warning text, so the caller's
    // exit code stays as it was.
    if (!file.open() || !file.write(readings.toCsv()) || !file.commit()) {
        return err +
               QStringLiteral("警告: %1 を書けません (%2)。\nwarning: cannot write %1 (%2).\n")
                   .arg(name, file.errorString());
    }
    return err;
}

GtfsToolResult convert(const GtfsFeedSource &source, const ConvertRequest &request)
{
    GtfsToolResult result;
    const QFileInfo folder(request.outFolder);
    // The folder is checked before the feed is converted, so a mistyped path is reported at once.
    // It is never created here, and an existing file of that name gets its own message.
    if (folder.exists() && !folder.isDir()) {
        return refused(
            result,
            {QString(),
             {0, 0, QStringLiteral("出力先「%1」はフォルダではありません。").arg(request.outFolder),
              QStringLiteral("the output \"%1\" is not a folder.").arg(request.outFolder)}});
    }
    if (!folder.isDir()) {
        return refused(
            result,
            {QString(),
             {0, 0, QStringLiteral("出力先のフォルダ「%1」がありません。").arg(request.outFolder),
              QStringLiteral("the output folder \"%1\" does not exist.").arg(request.outFolder)}});
    }
    const GtfsConversion conversion = convertTrip(source, request.tripId);
    if (conversion.failure)
        return refused(result, *conversion.failure);
    for (const GtfsProblem &warning : conversion.warnings)
        result.err += describe(warning, "警告", "warning");
    // Without --force a single cut stops the run before any file is touched, and all cuts are
    // listed so that the user sees everything at once. With --force the same list is printed as
    // "cut" and the run goes on.
    if (!conversion.cuts.empty() && !request.force) {
        for (const GtfsProblem &cut : conversion.cuts)
            result.err += describe(cut, "エラー", "error");
        result.err += QStringLiteral(
            "収まらないものがあるため、何も書き出していません。--force を付けると収まる分だけを"
            "書き出します。\n"
            "Nothing was written, since not everything fits; --force writes what fits.\n");
        result.exitCode = 1;
        return result;
    }
    for (const GtfsProblem &cut : conversion.cuts)
        result.err += describe(cut, "切り詰め", "cut");
    // The same checks as every .hy3 the tools write; the conversion has already fitted the
    // names, so this only guards against a fault of ours.
    if (const auto failed = checkForHy3(conversion.records))
        return refused(result, {QString(), *failed});

    // The slash at the end matters: file names are appended to dir directly.
    const QString dir = folder.absoluteFilePath() + u'/';
    const QString fareName = request.route + QStringLiteral(".hy3");
    const QString tapeName = request.route + QStringLiteral("tp.csv");
    // The LCD display's names and IC fares, when the feed has any.
    const bool withExtras = !conversion.extras.empty();
    const QString extrasName = request.route + QStringLiteral(".extras.json");
    // Both contents are made in memory before the lock is taken, so a trip that cannot be encoded
    // leaves the folder as it was.
    const QByteArray fareBytes = encodeHy3(conversion.records);
    const std::optional<QByteArray> tape = writeTapeFile(conversion.tape);
    // No value means the entries cannot be put into the file's form at all; the size limit is
    // checked on the finished bytes. Both cases give the same message.
    if (!tape || tape->size() > MaxTapeFileBytes) {
        return refused(result,
                       {QString(),
                        {0, 0,
                         QStringLiteral("放送用データが %1 の形に収まりません (最大 %2 KiB)。")
                             .arg(tapeName)
                             .arg(MaxTapeFileBytes >> 10),
                         QStringLiteral("the announcements do not fit the form of %1 (at most %2 "
                                        "KiB).")
                             .arg(tapeName)
                             .arg(MaxTapeFileBytes >> 10)}});
    }
    const QByteArray &tapeBytes = *tape;
    // Captures result by reference, so a failure also carries the warnings added up to that
    // moment.
    const auto writeFailed = [&](const QString &name, const QString &why) {
        return refused(result, {QString(),
                                {0, 0, QStringLiteral("%1 を書けません (%2)。").arg(name, why),
                                 QStringLiteral("cannot write %1 (%2).").arg(name, why)}});
    };
    // The output folder is often one that files come into from elsewhere: a link there may be
    // followed only to a regular file inside the folder. Both are checked before either is
    // written.
    const QString inside = folder.absoluteFilePath();
    QStringList names{fareName, tapeName};
    if (withExtras)
        names << extrasName;
    // The extras file is checked along with the pair, so a bad target for any of them is found
    // while nothing has been written yet.
    for (const QString &name : names) {
        if (!writeTarget(dir + name, inside)) {
            return refused(
                result,
                {QString(),
                 {0, 0,
                  QStringLiteral("%1 は普通のファイルでも、このフォルダの中のファイルへのリンク"
                                 "でもないため、書けません。何も書き出していません。")
                      .arg(name),
                  QStringLiteral("%1 is neither a regular file nor a link to a file inside the "
                                 "folder; nothing was written.")
                      .arg(name)}});
        }
    }
    // Another run into the same folder waits here, so that a pair is never half one trip's
    // and half another's.
    const FolderLock lock(inside, QString::fromLatin1(LockFileName), LockTries, LockRetryMs);
    // The lock object lives until convert() returns, so it also covers reading and rewriting
    // yomi.csv in mergeReadings(): two runs cannot drop each other's new readings.
    if (!lock.locked()) {
        // Any other state shows the lock's own error text in both languages; the two states below
        // have a wording of their own.
        QString why = lock.errorString();
        QString whyEn = why;
        if (lock.state() == FolderLock::State::Busy) {
            why = QStringLiteral("ほかの faruna-gtfs が書き出し中です");
            whyEn = QStringLiteral("another faruna-gtfs is writing there");
        } else if (lock.state() == FolderLock::State::NotAFile) {
            why = QStringLiteral("ロック用のファイルが普通のファイルではありません");
            whyEn = QStringLiteral("the lock file is not a regular file");
        }
        return refused(result, {QString(),
                                {0, 0,
                                 QStringLiteral("出力先のフォルダを使えません (%1): %2")
                                     .arg(why, QString::fromLatin1(LockFileName)),
                                 QStringLiteral("cannot use the output folder (%1): %2")
                                     .arg(whyEn, QString::fromLatin1(LockFileName))}});
    }
    // Both files are written aside first and renamed into place only when both are whole.
    const auto confined = SafeSaveFile::Options::within(inside);
    SafeSaveFile fareFile(dir + fareName, confined);
    SafeSaveFile tapeFile(dir + tapeName, confined);
    // Both files are opened and written before the first commit, so a full disk or a refused open
    // found here leaves the earlier pair in place.
    if (!fareFile.open() || !fareFile.write(fareBytes))
        return writeFailed(fareName, fareFile.errorString());
    if (!tapeFile.open() || !tapeFile.write(tapeBytes))
        return writeFailed(tapeName, tapeFile.errorString());
    if (!fareFile.commit())
        return writeFailed(fareName, fareFile.errorString());
    // Runs between the two renames, when the new fare data is in place and the announcements are
    // not: the moment a test of a half-finished pair needs.
    if (writeHook())
        writeHook()();
    SafeSaveFile extrasFile(dir + extrasName, confined);
    // withExtras is tested first, so for a feed without extras the file object exists but is never
    // opened.
    if (withExtras &&
        (!extrasFile.open() || !extrasFile.write(writeRouteExtras(conversion.extras))))
        return writeFailed(extrasName, extrasFile.errorString());
    if (!tapeFile.commit()) {
        // If 12tp.csv cannot be renamed into place, 12.hy3 is taken away again, since it would
        // otherwise stand beside announcements of another trip or none.
        QFile::remove(fareFile.file().fileName()); // no fare data without its announcements
        return writeFailed(tapeName, tapeFile.errorString());
    }
    // The pair is complete by now and stays; a failure here reports the extras alone and skips the
    // readings.
    if (withExtras && !extrasFile.commit())
        return writeFailed(extrasName, extrasFile.errorString());
    // Comes after the trip's files, so a run that failed to write them adds nothing to the
    // dictionary.
    result.err += mergeReadings(dir, inside, conversion.readings);

    int tickets = 0;
    // Counts the stops whose ticket number is above 0: numbers 1, 0, 2 give 2 tickets.
    for (const FareRecord &record : conversion.records)
        tickets += record.TicketNo > 0 ? 1 : 0;
    const int stops = int(conversion.records.size());
    const int entries = int(conversion.tape.size());
    // The first arg() fills %1 and %2; each later one takes the lowest marker left, so stops,
    // tickets and entries have to follow in this order. Every marker is filled in both languages.
    result.out =
        QStringLiteral("%1 と %2 を書き出しました (停留所 %3 か所、整理券 %4 枚、放送 %5 件)。\n"
                       "wrote %1 and %2 (%3 stops, %4 tickets, %5 announcements).\n")
            .arg(fareName, tapeName)
            .arg(stops)
            .arg(tickets)
            .arg(entries);
    if (withExtras) {
        result.out += QStringLiteral("%1 (液晶表示器の多言語名と IC 運賃) も書き出しました。\n"
                                     "wrote %1 too (the LCD display's names and IC fares).\n")
                          .arg(extrasName);
    }
    return result;
}

} // namespace

// The hook stays for all later runs in the process; an empty function removes it, since convert()
// tests it before calling.
void setGtfsWriteHook(std::function<void()> hook)
{
    writeHook() = std::move(hook);
}

GtfsToolResult runGtfsTool(const QStringList &arguments)
{
    // Help is given only when it is the sole argument; next to others, -h is refused like any
    // unknown option.
    if (arguments.size() == 1 &&
        (arguments[0] == QLatin1String("-h") || arguments[0] == QLatin1String("--help"))) {
        return {0, QString::fromUtf8(Usage), QString()};
    }
    QString feed;
    bool listing = false;
    bool force = false;
    // Optional, so that an option given with an empty value can be told from one not given: an
    // empty trip id gets its own message below.
    std::optional<QString> trip;
    std::optional<QString> route;
    std::optional<QString> out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // Takes the next argument whatever it looks like and moves i past it, so a trip id may
        // begin with a dash. False when nothing follows or the option already has a value.
        const auto value = [&](std::optional<QString> &into) {
            if (i + 1 >= arguments.size() || into)
                return false;
            into = arguments[++i];
            return true;
        };
        bool ok = true;
        if (arg == QLatin1String("--list")) {
            listing = true;
        } else if (arg == QLatin1String("--force")) {
            force = true;
        } else if (arg == QLatin1String("--trip")) {
            ok = value(trip);
        } else if (arg == QLatin1String("--route")) {
            ok = value(route);
        } else if (arg == QLatin1String("--out")) {
            ok = value(out);
        } else if (arg.startsWith(u'-') || !feed.isEmpty()) {
            // Reached by an unknown option and by a second feed; a feed whose name begins with a
            // dash can be given as ./-name.
            return usageError(QStringLiteral("「%1」は分かりません。").arg(arg),
                              QStringLiteral("\"%1\" is not understood.").arg(arg));
        } else {
            feed = arg;
        }
        if (!ok) {
            return usageError(QStringLiteral("%1 の値がないか、2度あります。").arg(arg),
                              QStringLiteral("%1 lacks its value or is given twice.").arg(arg));
        }
    }
    if (feed.isEmpty())
        return usageError(QStringLiteral("フィードがありません。"),
                          QStringLiteral("no feed given."));
    // Equal when both are given or neither is; past this point exactly one of the two modes is
    // chosen.
    if (listing == trip.has_value()) {
        return usageError(QStringLiteral("--list か --trip のどちらか一つを指定してください。"),
                          QStringLiteral("give either --list or --trip."));
    }
    // Refused rather than ignored, so nobody takes a listing for a conversion that wrote files.
    if (listing && (route || out || force)) {
        return usageError(QStringLiteral("--list には --route、--out、--force は使えません。"),
                          QStringLiteral("--list takes no --route, --out or --force."));
    }
    ConvertRequest request;
    if (trip) {
        if (!route) {
            return usageError(QStringLiteral("--trip には --route が要ります。"),
                              QStringLiteral("--trip needs --route."));
        }
        const QString digits = *route;
        // Compared with '0' to '9' directly, because QChar::isDigit() would also accept full-width
        // digits, which are easily typed with a Japanese input method.
        const bool plain = !digits.isEmpty() && digits.size() <= MaxRouteDigits &&
                           std::all_of(digits.begin(), digits.end(),
                                       [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!plain) {
            return usageError(QStringLiteral("系統番号「%1」は1～%2桁の数字ではありません。")
                                  .arg(digits)
                                  .arg(MaxRouteDigits),
                              QStringLiteral("the route number \"%1\" is not 1 to %2 digits.")
                                  .arg(digits)
                                  .arg(MaxRouteDigits));
        }
        if (trip->isEmpty())
            return usageError(QStringLiteral("便IDが空です。"),
                              QStringLiteral("the trip id is empty."));
        request.tripId = trip->toUtf8();
        // Going through a number drops the leading zeros, and 000 becomes 0.
        request.route = QString::number(digits.toInt()); // 00012 names the file 12.hy3
        // Without --out the files go to the current folder.
        request.outFolder = out.value_or(QStringLiteral("."));
        request.force = force;
    }

    ConvertError openFailure;
    // The feed is opened only after all the arguments have been checked, so a wrong command line
    // costs no reading of a large zip.
    const auto source = GtfsFeedSource::open(feed, openFailure);
    if (!source) {
        GtfsToolResult result;
        return refused(result, {QString(), openFailure});
    }
    // When listing is false a trip was given, so request has been filled in above.
    return listing ? list(*source) : convert(*source, request);
}

} // namespace faruna
