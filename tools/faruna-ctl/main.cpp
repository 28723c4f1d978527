// faruna-ctl [--model NAME|PATH] [--folder DIR] [--json] COMMAND: drives a running model's
// display through its local control interface, with the port and the token from the model's
// own files, and prints a one-line summary (or the JSON answer with --json).

#include "control/ControlService.h"
#include "control/ControlToken.h"
#include "settings/ModelSettings.h"
#include "settings/mdlIniIoEx.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>
#include <cstdio>
#include <optional>

using namespace faruna;

namespace {

// These values are the process's exit status: main returns them through fail() or directly. The
// help text in main lists the same six numbers, so a change here has to be made there too.
enum Exit
{
    Ok = 0,
    // Any final answer that is neither 200 nor 401 ends here as well, a 500 for instance, not only
    // the two statuses named.
    Refused = 1,   // the display said no (409) or the command was malformed (400)
    Usage = 2,     // the command line, or a model or folder that is not there
    NoServer = 3,  // the interface is off or nobody listens
    BadToken = 4,  // no token file, or the server does not take it
    Elsewhere = 5, // another model's interface or another program answers at the port
};

// Writes UTF-8 whatever the locale says. The flush matters for watch: with stdout going into a
// pipe, a line would otherwise sit in the buffer while the program waits for the next event.
void print(FILE *to, const QString &text)
{
    std::fputs((text + u'\n').toUtf8().constData(), to);
    std::fflush(to);
}

// Hands the code back so that a caller can report and leave in one statement, as in return
// fail(text, Usage).
int fail(const QString &text, int code)
{
    print(stderr, QStringLiteral("faruna-ctl: ") + text);
    return code;
}

struct Model
{
    QString name;
    QString folder;        // the settings folder
    QString programFolder; // where the model's program is
};

// A name with a slash is taken as the program's path and overrides --folder: "/opt/bus/demo" gives
// the folder /opt/bus and the name demo. completeBaseName() cuts the last suffix only, so "a.b.c"
// becomes "a.b"; a name without a slash is kept whole, dots included.
Model findModel(const QString &model, const QString &folder)
{
    QString name = model.isEmpty() ? QStringLiteral("faruna") : model;
    QString programFolder = folder;
    if (name.contains(u'/')) {
        const QFileInfo program(name);
        programFolder = program.absolutePath();
        name = program.completeBaseName();
    }
    // With neither a path nor --folder, the model is looked for beside this tool.
    if (programFolder.isEmpty())
        programFolder = QCoreApplication::applicationDirPath();
    // The settings need not lie beside the program, so settingsPlace() decides, and the folder of
    // the path it returns is where the settings, the port and the token are read from.
    const QString in4 =
        mdlIniIoEx::settingsPlace(programFolder, name, mdlIniIoEx::userConfigFolder());
    return {name, QFileInfo(in4).absolutePath(), programFolder};
}

// Why the model cannot be one the user has: its folder is missing, or nothing of it is there
// (no program, no settings of either kind). Empty when it is there.
QString missingModel(const Model &model)
{
    if (!QFileInfo(model.programFolder).isDir())
        return QStringLiteral("フォルダ %1 がありません。").arg(model.programFolder);
    const QDir settings(model.folder);
    // One hit of the three is enough, so a model that has never saved settings passes by its
    // program alone, and one whose program is elsewhere passes by its settings.
    for (const QString &file : {QDir(model.programFolder).filePath(model.name),
                                settings.filePath(model.name + QStringLiteral(".in4")),
                                settings.filePath(model.name + QStringLiteral(".conf"))}) {
        if (QFileInfo::exists(file))
            return {};
    }
    return QStringLiteral("型番 %1 が見つかりません (%2 にそのプログラムも設定もありません)。")
        .arg(model.name, model.folder);
}

struct Http
{
    // Stays 0 when the three characters of the status are not a number; that matches no status
    // tested later, so such an answer is never taken for a success.
    int status = 0;
    QByteArray body;
};

// Makes one connection per request and uses the blocking waits of QTcpSocket, so it needs no
// running event loop. Gives nothing when no connection stands within 2 seconds or no complete
// header arrives; an HTTP error status is still a result, which the caller judges.
std::optional<Http> exchange(quint16 port, const QByteArray &method, const QByteArray &path,
                             const QByteArray &token, const QByteArray &body)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return std::nullopt;
    QByteArray request =
        method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    // The index and state requests come with an empty token and so carry no Authorization line.
    if (!token.isEmpty())
        request += "Authorization: Bearer " + token + "\r\n";
    if (method == "POST")
        request +=
            "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
            "\r\n";
    // The extra line end closes the header. For GET both callers pass an empty body, so nothing
    // follows it.
    socket.write(request + "\r\n" + body);
    QByteArray data;
    // Both are -1 until known: end is where the blank line after the header starts, length is the
    // announced size of the body.
    qsizetype end = -1;
    qsizetype length = -1;
    // A command may wait out the lamp test (3 s) before it answers.
    while (socket.state() == QAbstractSocket::ConnectedState || socket.bytesAvailable() > 0) {
        // Bytes already received are taken before waiting, since waitForReadyRead() reports only
        // new data. The 15 seconds hold for each wait, not for the whole answer.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(15000))
            break;
        data += socket.readAll();
        // Runs once, when the header is complete. Header names may come in any case, hence
        // toLower(); 15 is the length of "content-length:", and trimmed() also removes the
        // carriage return that splitting at the line feed leaves.
        if (end < 0 && (end = data.indexOf("\r\n\r\n")) >= 0) {
            for (const QByteArray &line : data.left(end).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
        }
        // The 4 is the blank line's own size: with end at 80 and a length of 20, the answer is
        // complete at 104 bytes. Without an announced length, reading goes on until the other side
        // closes or a wait runs out.
        if (end >= 0 && length >= 0 && data.size() - end - 4 >= length)
            break;
    }
    // "HTTP/1.1 200" is 12 characters with the status at positions 9 to 11, so a shorter header
    // has none to cut out. The test also covers end still being -1.
    if (end < 12)
        return std::nullopt;
    return Http{data.mid(9, 3).toInt(), data.mid(end + 4)};
}

QString backlightText(const QString &state)
{
    return state.toUpper();
}

// Builds the line from a state object, which main and watch() both pass in. Fields that are absent
// read as empty, 0 or false in Qt's JSON classes, so an incomplete state still gives a line.
QString summary(const QJsonObject &s)
{
    // Without a route the section, record and fares are left out, and only the backlight is told.
    if (s[QStringLiteral("route")].toString().isEmpty())
        return QStringLiteral("系統未設定 ／ バックライト %1")
            .arg(backlightText(s[QStringLiteral("backlight")].toString()));
    const QJsonObject record = s[QStringLiteral("record")].toObject();
    QStringList fares;
    // Slots that show only blanks are skipped: " 210" and "   " give "210". If none remains, the
    // line says なし.
    for (const QJsonValue &slot : s[QStringLiteral("fares")].toArray()) {
        const QString shown = slot.toObject()[QStringLiteral("shown")].toString();
        if (!shown.trimmed().isEmpty())
            fares << shown.trimmed();
    }
    return QStringLiteral("系統 %1 区間 %2 ／ %3/%4 %5 ／ 運賃 %6 ／ 表示消去 %7 ／ バックライト "
                          "%8 ／ 深夜料金 %9")
               .arg(s[QStringLiteral("route")].toString())
               .arg(s[QStringLiteral("section")].toInt())
               .arg(record[QStringLiteral("position")].toInt())
               .arg(record[QStringLiteral("count")].toInt())
               .arg(s[QStringLiteral("stopNameShown")].toString())
               .arg(fares.isEmpty() ? QStringLiteral("なし") : fares.join(u' '))
               .arg(s[QStringLiteral("erase")].toBool() ? QStringLiteral("中")
                                                        : QStringLiteral("なし"))
               .arg(backlightText(s[QStringLiteral("backlight")].toString()))
               .arg(s[QStringLiteral("lateNight")].toBool() ? QStringLiteral("ON")
                                                            : QStringLiteral("OFF")) +
           (s[QStringLiteral("stopRequested")].toBool() ? QStringLiteral(" ／ とまります")
                                                        : QString());
}

// The command line's command as the API's name and body; none when it is not one.
std::optional<std::pair<QByteArray, QJsonObject>> command(const QStringList &args)
{
    // value() gives an empty string beyond the end of the list, so these reads need no length
    // check. The number of arguments is tested for each command below, and a wrong number falls
    // through to the final nullopt.
    const QString verb = args.value(0);
    const QString arg = args.value(1);
    // Three outcomes: on, off, or no valid word. The conditions below test only whether there is a
    // value, so "erase off" passes with a contained false, while "erase maybe" is no command at
    // all.
    auto onOff = [&]() -> std::optional<bool> {
        if (args.size() != 2 || (arg != QStringLiteral("on") && arg != QStringLiteral("off")))
            return std::nullopt;
        return arg == QStringLiteral("on");
    };
    // Route and section go out as strings, exactly as typed: "route 12 3" becomes
    // {"route":"12","section":"3"}. The section key is left out when none was given.
    if (verb == QStringLiteral("route") && (args.size() == 2 || args.size() == 3)) {
        QJsonObject body{{QStringLiteral("route"), arg}};
        if (args.size() == 3)
            body.insert(QStringLiteral("section"), args[2]);
        return std::make_pair(QByteArray("route"), body);
    }
    // The direction is passed on unchecked, like the backlight state and the tape action; judging
    // those words is left to the server, whose refusal main prints.
    if (verb == QStringLiteral("step") && args.size() == 2)
        return std::make_pair(QByteArray("step"), QJsonObject{{QStringLiteral("direction"), arg}});
    if (verb == QStringLiteral("erase") && onOff())
        return std::make_pair(QByteArray("erase"), QJsonObject{{QStringLiteral("on"), *onOff()}});
    if (verb == QStringLiteral("late-night") && onOff())
        return std::make_pair(QByteArray("late-night"),
                              QJsonObject{{QStringLiteral("on"), *onOff()}});
    if (verb == QStringLiteral("backlight") && args.size() == 2)
        return std::make_pair(QByteArray("backlight"), QJsonObject{{QStringLiteral("state"), arg}});
    if (verb == QStringLiteral("tape") && args.size() == 2)
        return std::make_pair(QByteArray("tape"), QJsonObject{{QStringLiteral("action"), arg}});
    if (verb == QStringLiteral("stop") && args.size() == 1)
        return std::make_pair(QByteArray("stop"), QJsonObject{});
    // Unlike the route, these go out as numbers: "scroll 30 1000" becomes
    // {"speed":30,"pause":1000}.
    if (verb == QStringLiteral("scroll") && (args.size() == 2 || args.size() == 3)) {
        QJsonObject body{{QStringLiteral("speed"), arg.toInt()}};
        if (args.size() == 3)
            body.insert(QStringLiteral("pause"), args[2].toInt());
        return std::make_pair(QByteArray("scroll"), body);
    }
    return std::nullopt;
}

// Whoever answers at the port must be this model's interface: another model may have been given
// the same port (and then holds it), or another program may listen there. Empty when it is.

QString answererProblem(const Http &reply, const QString &model, quint16 port)
{
    // A body that is not JSON gives an empty object, so a foreign program fails the name test
    // below instead of needing a case of its own.
    const QJsonObject index = QJsonDocument::fromJson(reply.body).object();
    if (reply.status != 200 ||
        index[QStringLiteral("name")].toString() != QStringLiteral("ファルナ"))
        return QStringLiteral("127.0.0.1 のポート %1 で答えたのはファルナの外部制御ではありません。"
                              "型番 %2 の「外部制御...」で別のポートにしてください。")
            .arg(port)
            .arg(model);
    const QString other = index[QStringLiteral("model")].toString();
    // The names must match exactly, including case. Passing other and model to one arg() call
    // fills both places in a single pass, so a percent sign in the other model's name is not taken
    // for a place to fill.
    if (other != model)
        return QStringLiteral("127.0.0.1 のポート %1 で答えたのは型番 %2 の外部制御で、型番 %3 "
                              "のではありません。二つの型番が同じポートになっています。型番 %3 "
                              "の「外部制御...」で別のポートにしてください。")
            .arg(port)
            .arg(other, model);
    return {};
}

// Runs the event loop until the stream closes. The handlers hold references to these locals, which
// works because exec() returns before the function does. No token is sent for this stream.
int watch(quint16 port, bool json)
{
    QWebSocket socket;
    int code = Ok;
    bool connected = false;
    // With --json each message is printed as received. Otherwise the hello event, which carries a
    // whole state, gives a summary, and other events give their sequence number and the names of
    // the changed fields.
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString &text) {
        if (json)
            return print(stdout, text);
        const QJsonObject event = QJsonDocument::fromJson(text.toUtf8()).object();
        if (event[QStringLiteral("event")].toString() == QStringLiteral("hello"))
            return print(stdout, summary(event[QStringLiteral("state")].toObject()));
        QStringList fields;
        for (const QJsonValue &f : event[QStringLiteral("fields")].toArray())
            fields << f.toString();
        print(stdout, QStringLiteral("#%1 変化: %2")
                          .arg(qint64(event[QStringLiteral("sequence")].toDouble()))
                          .arg(fields.join(QStringLiteral(", "))));
    });
    QObject::connect(&socket, &QWebSocket::connected, [&] { connected = true; });
    QObject::connect(&socket, &QWebSocket::disconnected, [&] {
        // The program closes its streams as it ends (or as its interface is switched off).
        const auto close = socket.closeCode();
        // connected is asked first so that a stream that never opened does not count as a normal
        // end, whatever its close code says.
        const bool ended = connected && (close == QWebSocketProtocol::CloseCodeNormal ||
                                         close == QWebSocketProtocol::CloseCodeGoingAway);
        code = ended ? Ok : NoServer;
        QCoreApplication::exit(code);
    });
    // open() only starts the connection and the result comes through the signals, so the handlers
    // are attached beforehand.
    socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/events").arg(port)));
    QCoreApplication::exec();
    // Tested before the code, because a failed connection can leave NoServer there too and would
    // then be reported as one that broke off.
    if (!connected)
        return fail(QStringLiteral("ファルナの外部制御に接続できません (ポート %1)。").arg(port),
                    NoServer);
    if (code == NoServer)
        return fail(
            QStringLiteral("ファルナの外部制御との接続が途中で切れました (ポート %1)。").arg(port),
            NoServer);
    print(stdout, QStringLiteral("ファルナの外部制御が終わりました (ポート %1)。").arg(port));
    return Ok;
}

} // namespace

// Goes from the cheap local checks to the network: arguments, model, settings, then who answers at
// the port, and only then the token and the command. Each stage returns its own exit code, so
// nothing is sent while an earlier one fails.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "動いているファルナの表示を外部制御で操作します。\n"
        "Drives a running model's display through its local control interface.\n\n"
        "コマンド: state | route 系統 [区間] | step forward|back | erase on|off |\n"
        "  backlight off|on1|on2 | late-night on|off | tape next|back|stop |\n"
        "  scroll 速度 [間隔ms] | stop (降車ボタン) | watch\n\n"
        "終了コード: 0 成功 (watch はファルナが終わったときも) ／ 1 表示器が断った ／\n"
        "  2 コマンドの誤り、型番やフォルダがない ／ 3 外部制御が切れている、"
        "接続できない ／\n"
        "  4 トークンがない、使えない ／ 5 そのポートで答えたのが別の型番か別の"
        "プログラム"));
    parser.addHelpOption();
    const QCommandLineOption modelOption(
        QStringLiteral("model"),
        QStringLiteral("型番 (プログラムの名前、またはそのパス)。既定 faruna"),
        QStringLiteral("name"));
    const QCommandLineOption folderOption(QStringLiteral("folder"),
                                          QStringLiteral("型番のプログラムがあるフォルダ"),
                                          QStringLiteral("dir"));
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("答えを JSON のまま出す"));
    parser.addOption(modelOption);
    parser.addOption(folderOption);
    parser.addOption(jsonOption);
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("コマンド"));
    // Ends the program itself for --help and for unknown options; nothing below runs then.
    parser.process(application);
    const QStringList args = parser.positionalArguments();
    const bool json = parser.isSet(jsonOption);
    if (args.isEmpty())
        return fail(QStringLiteral("コマンドがありません (--help)。"), Usage);

    const Model model = findModel(parser.value(modelOption), parser.value(folderOption));
    if (const QString missing = missingModel(model); !missing.isEmpty())
        return fail(missing, Usage);
    ModelSettings settings(ModelSettings::pathFor(model.folder, model.name));
    settings.load();
    const QString section = QString::fromLatin1(ControlService::Section);
    // Only the text "1" counts as on. Asking here lets a switched-off interface be reported with
    // the way to switch it on, without trying the port.
    if (settings.value(section, QStringLiteral("enabled")) != QStringLiteral("1"))
        return fail(QStringLiteral("型番 %1 "
                                   "の外部制御は切れています。パネルの右クリックメニュー「外部制御."
                                   "..」で入れてください。")
                        .arg(model.name),
                    NoServer);
    bool portOk = false;
    // Read as a wider number and checked before narrowing: 70000 would otherwise wrap to 4464.
    // Text that is no number, or a port outside 1024 to 65535, gives the default port.
    const uint configured = settings.value(section, QStringLiteral("port")).toUInt(&portOk);
    const quint16 port = portOk && configured >= 1024 && configured <= 65535
                             ? quint16(configured)
                             : ControlService::DefaultPort;

    // Shared by the two exchanges below, since the model may also end between the index request
    // and the command.
    const auto noServer = [&] {
        return fail(QStringLiteral("ファルナの外部制御に接続できません (127.0.0.1 のポート "
                                   "%1)。ファルナが動いているか確かめてください。")
                        .arg(port),
                    NoServer);
    };
    // Asked before any command, so that a command never reaches another model.
    const std::optional<Http> index = exchange(port, "GET", "/api/v1", {}, {});
    if (!index)
        return noServer();
    if (const QString problem = answererProblem(*index, model.name, port); !problem.isEmpty())
        return fail(problem, Elsewhere);

    if (args.first() == QStringLiteral("watch") && args.size() == 1)
        return watch(port, json);

    // Preset for state; any other command replaces all four below.
    QByteArray method = "GET";
    QByteArray path = "/api/v1/state";
    QByteArray body;
    QByteArray token;
    // "state" with further words also enters here, and command() does not know it, so it ends as a
    // usage error.
    if (args.first() != QStringLiteral("state") || args.size() != 1) {
        const auto parsed = command(args);
        if (!parsed)
            return fail(
                QStringLiteral("コマンド「%1」は使えません (--help)。").arg(args.join(u' ')),
                Usage);
        QString error;
        // Read only for commands that change something, so state and watch work without a token
        // file.
        token = ControlToken::read(ControlToken::pathFor(model.folder, model.name), &error);
        if (token.isEmpty())
            return fail(error, BadToken);
        method = "POST";
        path = "/api/v1/" + parsed->first;
        body = QJsonDocument(parsed->second).toJson(QJsonDocument::Compact);
    }

    const std::optional<Http> reply = exchange(port, method, path, token, body);
    if (!reply)
        return noServer();
    const QJsonObject answer = QJsonDocument::fromJson(reply->body).object();
    // Printed before the status is looked at, so a script gets the body of a refusal as well.
    if (json)
        print(stdout, QString::fromUtf8(reply->body));
    if (reply->status == 200) {
        // The state request answers with the state itself, while a command's answer holds it under
        // "state".
        if (!json)
            print(stdout,
                  summary(method == "GET" ? answer : answer[QStringLiteral("state")].toObject()));
        return Ok;
    }
    const QJsonObject error = answer[QStringLiteral("error")].toObject();
    const QString message = error[QStringLiteral("message")].toString();
    // Reported on stderr even with --json, because the cure lies in the token file and not in the
    // command.
    if (reply->status == 401)
        return fail(QStringLiteral("トークンが受け付けられません。トークンのファイルが作り直されて"
                                   "いないか確かめてください。"),
                    BadToken);
    // With --json the refusal is already on stdout, so only the code is returned. Otherwise the
    // server's message is shown, or "HTTP 500" and the like when it gave none.
    return json ? Refused
                : fail(message.isEmpty() ? QStringLiteral("HTTP %1").arg(reply->status) : message,
                       Refused);
}
