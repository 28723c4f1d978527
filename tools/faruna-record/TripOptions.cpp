/*
 * Turns the command line of the recorder into a checked TripOptions. Arguments are read from left
 * to right, and the numeric options are checked as they are met, while names, numbers kept as text
 * and required options are checked together at the end. Parsing stops at the first problem and
 * puts one message in why. An empty why with no result means that help was asked for.
 */
#include "TripOptions.h"

#include "common/DisplayScale.h"
#include "record/RecordFormat.h"

#include <QRegularExpression>
#include <cmath>

namespace faruna {

// The options are written out by hand in both languages, so a new one has to be added to both
// halves as well as to parseTripOptions.
const char *const TripUsage =
    "使い方: faruna-record --folder フォルダー --route 系統 [--section 区間] [--every 8s] "
    "[--tape]\n"
    "                     [--scale 倍率] [--fps 枚数] [--model 機種] --out "
    "ファイル.mp4|.webm|.gif\n"
    "フォルダーにある機種の設定 (機種.in4、既定は faruna.in4) "
    "で、窓を出さずに実時間より速く運行を\n"
    "録画します: 系統を設定し、間隔ごとに終点までデータを送ります。--tape では放送を一つずつ\n"
    "話し、そのフラグのとおりにデータを送ります。\n"
    "usage: faruna-record --folder DIR --route ROUTE [--section N] [--every 8s] [--tape]\n"
    "                     [--scale S] [--fps N] [--model NAME] --out FILE.mp4|.webm|.gif\n"
    "Records a trip of the model in DIR (its settings NAME.in4, faruna.in4 by default) without a\n"
    "window, faster than real time: the route is set, then stepped every interval to its last\n"
    "stop, or with --tape each announcement is spoken and steps as its flags say.\n";

// Anything but "ms" counts as seconds, including no unit: "1.5s" gives 1500, "800ms" gives 800 and
// "8" gives 8000. Signs, exponents and a space before the unit do not match the pattern.
std::optional<int> parseDurationMs(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)(ms|s)?$"));
    const auto match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const double value = match.captured(1).toDouble();
    const double ms = match.captured(2) == QLatin1String("ms") ? value : value * 1000.0;
    // Checked before rounding, so "99.6ms" is refused although it would round to 100. The upper
    // bound also keeps the result well within an int, even when a long run of digits overflows to
    // infinity.
    if (!(ms >= 100.0 && ms <= 3600.0 * 1000.0))
        return std::nullopt;
    return int(std::lround(ms));
}

// A repeated option overwrites the earlier value, and options not given keep the defaults of
// TripOptions.
std::optional<TripOptions> parseTripOptions(const QStringList &arguments, QString &why)
{
    TripOptions options;
    why.clear();
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &name = arguments[i];
        // Ends parsing at once with why still empty. A bad argument earlier on the line is
        // reported first, because it has already returned.
        if (name == QLatin1String("-h") || name == QLatin1String("--help"))
            return std::nullopt;
        if (name == QLatin1String("--tape")) {
            options.tape = true;
            continue;
        }
        // Every name here takes a value and needs its own branch below; a name without one would
        // have its value swallowed without a message.
        static const QStringList valued = {QStringLiteral("--folder"), QStringLiteral("--model"),
                                           QStringLiteral("--route"),  QStringLiteral("--section"),
                                           QStringLiteral("--every"),  QStringLiteral("--scale"),
                                           QStringLiteral("--out"),    QStringLiteral("--fps")};
        if (!valued.contains(name)) {
            why = QStringLiteral("知らない引数です: %1").arg(name);
            return std::nullopt;
        }
        if (i + 1 >= arguments.size()) {
            why = QStringLiteral("%1 の後に値がありません。").arg(name);
            return std::nullopt;
        }
        // Steps past the value so the loop does not read it as an option. Whatever follows is
        // taken as it stands, even if it starts with dashes.
        const QString value = arguments[++i];
        if (name == QLatin1String("--folder")) {
            options.folder = value;
        } else if (name == QLatin1String("--model")) {
            options.model = value;
        } else if (name == QLatin1String("--route")) {
            options.route = value;
        } else if (name == QLatin1String("--section")) {
            options.section = value;
        } else if (name == QLatin1String("--out")) {
            options.out = value;
        } else if (name == QLatin1String("--every")) {
            const auto ms = parseDurationMs(value);
            if (!ms) {
                why = QStringLiteral("--every は 0.1s から 3600s の長さで書いてください（8s、"
                                     "1500ms など）: %1")
                          .arg(value);
                return std::nullopt;
            }
            options.everyMs = *ms;
        } else if (name == QLatin1String("--scale")) {
            // Accepts a factor or a percentage: "150%" loses its sign, is read as 150 and becomes
            // 1.5, the same as "1.5".
            QString text = value;
            const bool percent = text.endsWith(QLatin1Char('%'));
            if (percent)
                text.chop(1);
            bool ok = false;
            double scale = text.toDouble(&ok);
            if (percent)
                scale /= 100.0;
            if (!ok || !(scale >= MinDisplayScale && scale <= MaxDisplayScale)) {
                why = QStringLiteral(
                          "--scale は 1 から 16 の倍率で書いてください（2、150% など）: %1")
                          .arg(value);
                return std::nullopt;
            }
            options.scale = scale;
        } else if (name == QLatin1String("--fps")) {
            bool ok = false;
            const int fps = value.toInt(&ok);
            // Zero is refused because TripOptions uses it for the format's own rate; that is had
            // by leaving the option out.
            if (!ok || fps < 1 || fps > 60) {
                why = QStringLiteral("--fps は 1 から 60 の整数で書いてください: %1").arg(value);
                return std::nullopt;
            }
            options.framesPerSecond = fps;
        }
    }
    // Route and section stay text, so leading zeros are kept and count towards the length limits
    // below.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // The model names its settings file in the folder: a plain file name, never a path.
    static const QRegularExpression modelName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,63}$"));
    // Only the first failing test is reported, and missing options come before malformed ones. The
    // section has a default, so it is tested only for its form.
    if (options.folder.isEmpty()) {
        why = QStringLiteral("--folder で機種のフォルダーを指定してください。");
    } else if (options.route.isEmpty()) {
        why = QStringLiteral("--route で系統番号を指定してください。");
    } else if (options.out.isEmpty()) {
        why = QStringLiteral("--out で録画ファイルを指定してください。");
    } else if (!digits.match(options.route).hasMatch() || options.route.size() > 5) {
        why = QStringLiteral("系統番号は 5 桁までの数字です: %1").arg(options.route);
    } else if (!digits.match(options.section).hasMatch() || options.section.size() > 3) {
        why = QStringLiteral("区間番号は 3 桁までの数字です: %1").arg(options.section);
    } else if (!modelName.match(options.model).hasMatch()) {
        why = QStringLiteral("機種の名前に使えない文字があります: %1").arg(options.model);
    } else if (!formatForPath(options.out)) {
        why = QStringLiteral("録画ファイルの名前は .mp4、.webm か .gif で終えてください: %1")
                  .arg(options.out);
    }
    if (!why.isEmpty())
        return std::nullopt;
    return options;
}

} // namespace faruna
