/*
 * Converts a route's extra stop data between its JSON file and RouteExtras, and answers lookups on
 * it. Reading goes from readRouteExtrasFile, which checks file type and size, through
 * parseRouteExtras to readStop for each stop; the first value that does not fit refuses the whole
 * file with a reason. Saving builds the full text in writeRouteExtras and hands it to
 * saveWholeFile. The position in stops is the link to the .hy3 record, so both directions keep
 * empty entries in place.
 */
#include "RouteExtras.h"

#include "common/FileSystem.h"
#include "common/SafeSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

namespace faruna {

namespace {

const QString FormatName = QStringLiteral("faruna-route-extras");
constexpr int FormatVersion = 1;

struct TextField
{
    const char *key;
    QString StopExtras::*member;
};
// Reader and writer both walk this table, so a text field added here is read and written under the
// same key. StopExtras::empty lists the members itself and needs the same addition.
constexpr TextField TextFields[] = {
    {"reading", &StopExtras::reading},
    {"en", &StopExtras::english},
    {"zh", &StopExtras::chinese},
    {"ko", &StopExtras::korean},
};

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool wholeNumber(const QJsonValue &value, int low, int high, int *out)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // Written as a negated test so that NaN is refused too, and made before the cast, which is
    // undefined for a double outside int. 150.0 passes, 150.5 does not, and *out keeps its value
    // on refusal.
    if (!(number >= low && number <= high) || std::floor(number) != number)
        return false;
    *out = int(number);
    return true;
}

bool usableText(const QString &text)
{
    // size() counts UTF-16 units, so a character outside the basic plane takes two of the 200.
    if (text.size() > RouteExtras::MaxTextLength)
        return false;
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

bool readStop(const QJsonValue &value, int record, StopExtras &stop, QString *error)
{
    const QString where = QStringLiteral("停留所 %1 番目").arg(record);
    if (!value.isObject())
        return fail(error, where + QStringLiteral("がオブジェクトではありません。"));
    const QJsonObject object = value.toObject();
    for (const TextField &field : TextFields) {
        const QJsonValue text = object.value(QLatin1String(field.key));
        // Only a missing key is skipped; a null is a value of the wrong type and refuses the file.
        if (text.isUndefined())
            continue;
        if (!text.isString() || !usableText(text.toString()))
            return fail(error,
                        where + QStringLiteral("の「%1」は %2 文字までの文字列にしてください。")
                                    .arg(QLatin1String(field.key))
                                    .arg(RouteExtras::MaxTextLength));
        // Trimming follows the check, so surrounding blanks count towards the limit, and a text of
        // blanks alone ends up as no text.
        stop.*field.member = text.toString().trimmed();
    }
    const QJsonValue ic = object.value(QLatin1String("ic"));
    if (ic.isUndefined())
        return true;
    if (!ic.isArray() || ic.toArray().size() > RouteExtras::MaxTickets)
        return fail(error,
                    where + QStringLiteral("の「ic」は %1 個までの運賃の配列にしてください。")
                                .arg(RouteExtras::MaxTickets));
    // Zeros between fares must stay, because the index gives the ticket number: [150, 0, 160, 0]
    // ends as three entries, and ticket 3 still pays 160.
    const QJsonArray fares = ic.toArray();
    stop.icFares.reserve(size_t(fares.size()));
    for (qsizetype k = 0; k < fares.size(); ++k) {
        int fare = 0;
        if (!wholeNumber(fares[k], 0, 32767, &fare))
            return fail(error, where + QStringLiteral("の整理券 %1 の IC 運賃は 0～32767 の整数に"
                                                      "してください。")
                                           .arg(k + 1));
        stop.icFares.push_back(std::int16_t(fare));
    }
    // Trailing tickets without a fare say nothing; the file written back leaves them out.
    while (!stop.icFares.empty() && stop.icFares.back() == 0)
        stop.icFares.pop_back();
    return true;
}

} // namespace

QString StopExtras::name(StopLanguage language) const
{
    switch (language) {
    case StopLanguage::English:
        return english;
    case StopLanguage::Chinese:
        return chinese;
    case StopLanguage::Korean:
        return korean;
    case StopLanguage::Japanese:
        break;
    }
    return {};
}

std::int16_t StopExtras::icFare(int ticket) const
{
    // Short lists are normal, since trailing zeros are dropped on reading; a ticket past the end
    // reads as 0, as does ticket 0.
    if (ticket < 1 || ticket > int(icFares.size()))
        return 0;
    return icFares[size_t(ticket) - 1];
}

bool StopExtras::empty() const
{
    return reading.isEmpty() && english.isEmpty() && chinese.isEmpty() && korean.isEmpty() &&
           icFares.empty();
}

const StopExtras *RouteExtras::stop(int record) const
{
    if (record < 1 || record > int(stops.size()))
        return nullptr;
    return &stops[size_t(record) - 1];
}

bool RouteExtras::hasIcFares() const
{
    return std::any_of(stops.begin(), stops.end(),
                       [](const StopExtras &s) { return !s.icFares.empty(); });
}

bool RouteExtras::hasLanguage(StopLanguage language) const
{
    // Answered without looking at the stops, whose name() is empty for Japanese; the search below
    // would find none.
    if (language == StopLanguage::Japanese)
        return true;
    return std::any_of(stops.begin(), stops.end(),
                       [language](const StopExtras &s) { return !s.name(language).isEmpty(); });
}

bool RouteExtras::empty() const
{
    // Stops that are all {} count as empty, even though such an object differs from a fresh one
    // under ==.
    return noTicket == 0 &&
           std::all_of(stops.begin(), stops.end(), [](const StopExtras &s) { return s.empty(); });
}

std::optional<RouteExtras> parseRouteExtras(const QByteArray &bytes, QString *error)
{
    if (bytes.size() > RouteExtras::MaxFileBytes) {
        fail(error, QStringLiteral("ファイルが大きすぎます（%1 バイトまで）。")
                        .arg(RouteExtras::MaxFileBytes));
        return std::nullopt;
    }
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject()) {
        fail(error,
             QStringLiteral("JSON として読めません（%1 バイト目）。").arg(parsed.offset + 1));
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    if (root.value(QLatin1String("format")).toString() != FormatName) {
        fail(error, QStringLiteral("「format」が \"%1\" ではありません。").arg(FormatName));
        return std::nullopt;
    }
    int version = 0;
    // A missing version is refused as well, since an undefined value is not a number.
    if (!wholeNumber(root.value(QLatin1String("version")), 1, 1000, &version) ||
        version != FormatVersion) {
        fail(error, QStringLiteral("「version」%1 の形式だけを読めます。").arg(FormatVersion));
        return std::nullopt;
    }

    RouteExtras extras;
    const QJsonValue noTicket = root.value(QLatin1String("noTicket"));
    // An absent noTicket leaves the default 0, which is also why the writer can omit a 0.
    if (!noTicket.isUndefined() &&
        !wholeNumber(noTicket, 0, RouteExtras::MaxTickets, &extras.noTicket)) {
        fail(error, QStringLiteral("「noTicket」は 0～%1 の整数にしてください。")
                        .arg(RouteExtras::MaxTickets));
        return std::nullopt;
    }
    const QJsonValue stops = root.value(QLatin1String("stops"));
    if (!stops.isUndefined()) {
        if (!stops.isArray() || stops.toArray().size() > RouteExtras::MaxStops) {
            fail(error, QStringLiteral("「stops」は %1 個までの停留所の配列にしてください。")
                            .arg(RouteExtras::MaxStops));
            return std::nullopt;
        }
        const QJsonArray list = stops.toArray();
        // Sized at once so that record i + 1 fills entry i. On a refusal readStop may have filled
        // part of an entry, which does not matter as extras is dropped whole.
        extras.stops.resize(size_t(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (!readStop(list[i], int(i) + 1, extras.stops[size_t(i)], error))
                return std::nullopt;
        }
    }
    return extras;
}

QByteArray writeRouteExtras(const RouteExtras &extras)
{
    // One stop a line, so that a file kept under version control shows which stop changed.
    QByteArray out = "{\"format\": \"" + FormatName.toUtf8() +
                     "\", \"version\": " + QByteArray::number(FormatVersion);
    if (extras.noTicket != 0)
        out += ", \"noTicket\": " + QByteArray::number(extras.noTicket);
    out += ",\n \"stops\": [";
    for (size_t i = 0; i < extras.stops.size(); ++i) {
        const StopExtras &stop = extras.stops[i];
        // QJsonObject keeps its keys sorted, so the order within a line comes from the key names
        // and not from TextFields; equal stops give equal lines.
        QJsonObject object;
        for (const TextField &field : TextFields) {
            if (!(stop.*field.member).isEmpty())
                object.insert(QLatin1String(field.key), stop.*field.member);
        }
        if (!stop.icFares.empty()) {
            QJsonArray fares;
            for (const std::int16_t fare : stop.icFares)
                fares.append(int(fare));
            object.insert(QLatin1String("ic"), fares);
        }
        out += (i == 0 ? "\n  " : ",\n  ") + QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    out += "\n]}\n";
    return out;
}

QString routeExtrasPath(const QString &hy3Path)
{
    const QFileInfo info(hy3Path);
    // Only the last suffix goes: 12.a.hy3 gives 12.a.extras.json.
    const QString name = info.completeBaseName() + QStringLiteral(".extras.json");
    return findDataFile(info.path(), name);
}

RouteExtrasRead readRouteExtrasFile(const QString &path)
{
    RouteExtrasRead read;
    const QString shown = QDir::toNativeSeparators(path);
    const auto refuse = [&](const QString &why) {
        read.status = RouteExtrasRead::Status::Refused;
        read.error = QStringLiteral("追加データ %1 を読めません: %2").arg(shown, why);
        return read;
    };
    const QFileInfo info(path);
    // exists() follows links, so a dangling link would look absent. The second test sends it on to
    // the checks below, and only a path with nothing there returns Missing.
    if (!info.exists() && !info.isSymLink())
        return read;
    if (!isRegularFile(path))
        return refuse(QStringLiteral("通常のファイルではありません。"));
    QFile file(path);
    if (!openRegularFile(file))
        return refuse(QStringLiteral("開けません。"));
    // The one byte over the limit shows that a file is too large without reading the rest of it.
    const QByteArray bytes = file.read(RouteExtras::MaxFileBytes + 1);
    if (bytes.size() > RouteExtras::MaxFileBytes)
        return refuse(QStringLiteral("ファイルが大きすぎます（%1 バイトまで）。")
                          .arg(RouteExtras::MaxFileBytes));
    QString why;
    std::optional<RouteExtras> extras = parseRouteExtras(bytes, &why);
    if (!extras)
        return refuse(why);
    read.status = RouteExtrasRead::Status::Loaded;
    read.extras = std::move(*extras);
    return read;
}

bool saveRouteExtras(const QString &path, const RouteExtras &extras, QString *error)
{
    // The reason is collected apart from *error so that the message can name the file, and so that
    // error may be null.
    QString why;
    if (saveWholeFile(path, writeRouteExtras(extras), {}, nullptr, &why))
        return true;
    if (error)
        *error = QStringLiteral("追加データ %1 を書けません: %2")
                     .arg(QDir::toNativeSeparators(path), why);
    return false;
}

} // namespace faruna
