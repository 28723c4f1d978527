// tapeconv IN.txt OUT.csv: makes a route's announcement file ("<route>tp.csv": code page 932,
// CR LF) from the same lines written in UTF-8 with any line ends. Nothing is written unless
// every line reads back as the display reads it.

#include "common/Cp932.h"
#include "common/FileSystem.h"
#include "common/SafeSaveFile.h"
#include "sound/TapeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdio>

using namespace faruna;

namespace {

const char *const Usage =
    "使い方: tapeconv 入力.txt 出力.csv\n"
    "入力は UTF-8、1行に1件: 放送文,送りフラグ,サウンドフラグ (放送文は \"...\" で囲むと , "
    "を含められます)\n"
    "usage: tapeconv IN.txt OUT.csv  (UTF-8 lines: text,step flag,sound flag; the output is the\n"
    "code page 932, CR LF file the display reads as <route>tp.csv)\n";

// Returns 1 so that main can report and leave in one statement; a wrong argument count exits with
// 2 instead.
int fail(const QString &text)
{
    std::fputs(("tapeconv: " + text + u'\n').toUtf8().constData(), stderr);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const QFileInfo info(args[0]);
    if (!info.isFile())
        return fail(QStringLiteral("入力ファイルがありません: %1").arg(args[0]));
    // Checked before the read, because the read below stops at the same limit and would silently
    // cut a longer file short.
    if (info.size() > MaxTapeFileBytes)
        return fail(QStringLiteral("入力ファイルが大きすぎます: %1").arg(args[0]));
    QFile in(args[0]);
    if (!openRegularFile(in))
        return fail(QStringLiteral("入力ファイルを読めません: %1").arg(args[0]));
    QByteArray bytes = in.read(MaxTapeFileBytes);
    // CR LF pairs must go first: if lone CRs were replaced first, "a\r\nb" would become "a\n\nb"
    // and gain an empty line.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    QList<QByteArray> rawLines = bytes.split('\n');
    // A final line end leaves one empty piece after the split, which is not a line. Just that one
    // is dropped, so "a\n\n" still gives "a" and an empty line.
    if (!rawLines.isEmpty() && rawLines.back().isEmpty())
        rawLines.removeLast();
    QStringList lines;
    // Each line gets its own decoder, so an error belongs to that line and the message can give
    // its number, counted from 1.
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        // A list saved as Shift-JIS is not taken for text with odd characters.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString line = utf8(rawLines[i]);
        if (utf8.hasError())
            return fail(QStringLiteral("%1行目：UTF-8 ではありません。シフトJIS などで保存した"
                                       "ファイルは、UTF-8 で保存し直してください。")
                            .arg(i + 1));
        // A byte order mark can only open the file; left in, it would become part of the first
        // announcement's text.
        if (i == 0 && line.startsWith(u'\uFEFF'))
            line.remove(0, 1);
        lines.append(line);
    }
    for (int i = 0; i < lines.size(); ++i) {
        if (!isCp932Encodable(lines[i]))
            return fail(QStringLiteral("%1行目：シフトJISにない文字があります。").arg(i + 1));
    }
    // The join puts CR LF only between lines, so the last one is added here: "a" and "b" become
    // "a\r\nb\r\n".
    const QByteArray tape = toCp932(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The parser gets the very bytes that are saved below, so the check covers the encoding and
    // line ends too.
    const TapeFileResult check = parseTapeFile(tape);
    if (!check.ok())
        return fail(check.failure->text());
    bool refused = false;
    if (!saveWholeFile(args[1], tape, {}, &refused)) {
        return fail(refused ? QStringLiteral("出力先が普通のファイルではありません (フォルダ、"
                                             "デバイス、FIFO、ソケット、行き先のないリンク): %1")
                                  .arg(args[1])
                            : QStringLiteral("書き込めません: %1").arg(args[1]));
    }
    return 0;
}
