// hy3conv IN.csv OUT.hy3 | IN.hy3 OUT.csv: prepares a route's fare data file from a spreadsheet
// (CSV in UTF-8 or code page 932), or turns one back into a spreadsheet.

#include "operation/FareCsv.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

// Writes UTF-8 whatever the locale and adds the line end, so callers pass the text without one.
void printError(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputs("\n", stderr);
}

const char *const Usage =
    "使い方: hy3conv 入力.csv 出力.hy3   (CSV から運賃データを作る)\n"
    "        hy3conv 入力.hy3 出力.csv   (運賃データを CSV に戻す)\n"
    "CSV は UTF-8 かシフトJIS、1行目は見出し: 停留所名,整理券番号,運賃1,...,運賃150\n"
    "(見出しにない運賃の列は 0 になり、ほかの見出しの列は読み飛ばします)\n"
    "液晶表示器の列 読み,英語,中国語,韓国語,無券,IC運賃1,... は 出力.extras.json に書きます\n"
    "usage: hy3conv IN.csv OUT.hy3   (make fare data from a CSV)\n"
    "       hy3conv IN.hy3 OUT.csv   (turn fare data back into a CSV)\n"
    "The CSV is UTF-8 or Shift-JIS with the heading row 停留所名,整理券番号,運賃1,...,運賃150\n"
    "(stop name, ticket number, fares 1 to 150; fare columns left out are 0, others skipped).\n"
    "The LCD display's columns 読み,英語,中国語,韓国語,無券,IC運賃1,... go to OUT.extras.json.\n";

} // namespace

// Exit codes: 0 for a finished conversion or requested help, 1 when the conversion fails, 2 for a
// wrong number of arguments.
int main(int argc, char **argv)
{
    // Must exist before arguments() is called, which depends on the application object.
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Requested help goes to standard output as a success; the same text after a wrong call goes
    // to standard error.
    if (args.size() == 1 &&
        (args[0] == QLatin1String("-h") || args[0] == QLatin1String("--help"))) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (args.size() != 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const faruna::ConvertReport report = faruna::convertFareFileReport(args[0], args[1]);
    if (report.error) {
        // The error itself says which of the two files it concerns, so the message names the right
        // one, without its folder.
        const QString &subject = report.error->aboutOutput ? args[1] : args[0];
        printError(report.error->text(QFileInfo(subject).fileName()));
        return 1;
    }
    // Warnings do not change the exit code, and they concern the input file, so its name is given.
    for (const faruna::ConvertError &warning : report.warnings)
        printError(warning.warningText(QFileInfo(args[0]).fileName()));
    std::fputs(report.summary(QFileInfo(args[1]).fileName()).toUtf8().constData(), stdout);
    std::fputs("\n", stdout);
    // The name is empty when no extras file was written, and the second line is then left out.
    if (!report.extrasFile.isEmpty()) {
        const QString name = QFileInfo(report.extrasFile).fileName();
        std::fputs(QStringLiteral("%1: 液晶表示器の追加データを書きました。 / wrote the LCD "
                                  "display's extras.\n")
                       .arg(name)
                       .toUtf8()
                       .constData(),
                   stdout);
    }
    return 0;
}
