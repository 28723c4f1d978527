/*
 * Builds the refusals of the control interface, each joining an HTTP status and a short code to
 * one reason in two languages. The factories only return a value and send nothing: ControlServer
 * passes it to HttpReply, and parseCommand gives it back in place of a command. toJson then makes
 * the JSON body from it. The factories fill the struct by position (status, code, Japanese,
 * English), so changing the order of its fields means changing each of them.
 */
#include "ControlError.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace faruna {

// QJsonObject keeps its keys sorted, so the order written here is not the order sent: badJson
// comes out as {"error":{"code":"bad_json","message":...,"message_en":...,"status":400}}. Quotes
// inside a text are escaped by the JSON writer.
QByteArray ControlError::toJson() const
{
    const QJsonObject error{{QStringLiteral("code"), code},
                            {QStringLiteral("status"), status},
                            {QStringLiteral("message"), japanese},
                            {QStringLiteral("message_en"), english}};
    return QJsonDocument(QJsonObject{{QStringLiteral("error"), error}})
        .toJson(QJsonDocument::Compact);
}

ControlError ControlError::badJson()
{
    return {400, QStringLiteral("bad_json"), QStringLiteral("本文が JSON として読めません。"),
            QStringLiteral("The body is not valid JSON.")};
}

// Shares the code bad_json with badJson, so a script sees one case for both and only the message
// tells them apart.
ControlError ControlError::notAnObject()
{
    return {400, QStringLiteral("bad_json"),
            QStringLiteral("本文は JSON のオブジェクト ({...}) にしてください。"),
            QStringLiteral("The body must be a JSON object.")};
}

ControlError ControlError::unknownField(const QString &field)
{
    return {400, QStringLiteral("unknown_field"),
            QStringLiteral("知らない項目「%1」があります。").arg(field),
            QStringLiteral("Unknown field \"%1\".").arg(field)};
}

ControlError ControlError::wrongType(const QString &field, const QString &expected)
{
    // Both values go into one arg call, which replaces %1 and %2 in a single pass. With chained
    // calls, a field name that contains "%2" would itself be filled in.
    return {400, QStringLiteral("wrong_type"),
            QStringLiteral("項目「%1」の型が違います (%2)。").arg(field, expected),
            QStringLiteral("Field \"%1\" has the wrong type (expected %2).").arg(field, expected)};
}

// The ranges are phrases that must fit into the sentences: "scale" with "1..4" reads: Field
// "scale" must be 1..4.
ControlError ControlError::outOfRange(const QString &field, const QString &japaneseRange,
                                      const QString &englishRange)
{
    return {400, QStringLiteral("out_of_range"),
            QStringLiteral("項目「%1」は%2で指定してください。").arg(field, japaneseRange),
            QStringLiteral("Field \"%1\" must be %2.").arg(field, englishRange)};
}

ControlError ControlError::missingField(const QString &field)
{
    return {400, QStringLiteral("missing_field"),
            QStringLiteral("項目「%1」がありません。").arg(field),
            QStringLiteral("Field \"%1\" is missing.").arg(field)};
}

// For a name after /api/v1/ that is no command; other unknown paths get notFound, with the same
// status but another code.
ControlError ControlError::unknownCommand()
{
    return {404, QStringLiteral("unknown_command"), QStringLiteral("そのコマンドはありません。"),
            QStringLiteral("No such command.")};
}

ControlError ControlError::notFound()
{
    return {404, QStringLiteral("not_found"), QStringLiteral("そのページはありません。"),
            QStringLiteral("Not found.")};
}

ControlError ControlError::methodNotAllowed()
{
    return {405, QStringLiteral("method_not_allowed"),
            QStringLiteral("この URL にその方法 (メソッド) は使えません。"),
            QStringLiteral("Method not allowed for this URL.")};
}

ControlError ControlError::bodyTooLarge()
{
    // The limit is plain text here, so both messages must be changed along with it.
    return {413, QStringLiteral("body_too_large"),
            QStringLiteral("本文が大きすぎます (64 KB まで)。"),
            QStringLiteral("The body is too large (64 KB at most).")};
}

ControlError ControlError::headersTooLarge()
{
    return {431, QStringLiteral("headers_too_large"), QStringLiteral("ヘッダーが大きすぎます。"),
            QStringLiteral("The request headers are too large.")};
}

ControlError ControlError::badRequest()
{
    return {400, QStringLiteral("bad_request"), QStringLiteral("要求が HTTP として読めません。"),
            QStringLiteral("The request is not valid HTTP.")};
}

ControlError ControlError::lengthRequired()
{
    return {411, QStringLiteral("length_required"),
            QStringLiteral("本文は Content-Length を付けて送ってください (chunked は使えません)。"),
            QStringLiteral("Send the body with a Content-Length (chunked is not accepted).")};
}

ControlError ControlError::badHost()
{
    return {421, QStringLiteral("bad_host"),
            QStringLiteral("Host はこの機械のループバック (127.0.0.1、[::1]、localhost) "
                           "とポート番号にしてください。"),
            QStringLiteral("Host must be this machine's loopback name or address with the port.")};
}

ControlError ControlError::badOrigin()
{
    return {403, QStringLiteral("bad_origin"),
            QStringLiteral("ほかのサイトのページからは操作できません。"),
            QStringLiteral("Requests from other web origins are refused.")};
}

// Also the answer while the server has no token set, because bearerMatches then refuses every
// header.
ControlError ControlError::unauthorized()
{
    return {401, QStringLiteral("unauthorized"),
            QStringLiteral("トークンがないか、違います。「外部制御」の画面のトークンを "
                           "Authorization: Bearer で送ってください。"),
            QStringLiteral("Missing or wrong token: send the model's token as Authorization: "
                           "Bearer.")};
}

ControlError ControlError::tooManyConnections()
{
    return {503, QStringLiteral("too_many_connections"),
            QStringLiteral("接続が多すぎます。しばらくしてからやり直してください。"),
            QStringLiteral("Too many connections; try again later.")};
}

ControlError ControlError::timedOut()
{
    return {408, QStringLiteral("timeout"), QStringLiteral("要求が時間内に届きませんでした。"),
            QStringLiteral("The request did not arrive in time.")};
}

} // namespace faruna
