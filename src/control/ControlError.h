#pragma once
// A refusal of the control interface: the HTTP status, a short code for scripts, and the reason
// in Japanese for the user with an English one beside it. Never carries what the client sent
// (a token, a body): the texts are fixed, or the console's own message.

#include <QByteArray>
#include <QString>

namespace faruna {

struct ControlError
{
    int status = 400;
    QString code;
    QString japanese;
    QString english;

    // {"error": {"code", "status", "message", "message_en"}}
    QByteArray toJson() const;

    static ControlError badJson();
    static ControlError notAnObject();
    static ControlError unknownField(const QString &field);
    static ControlError wrongType(const QString &field, const QString &expected);
    static ControlError outOfRange(const QString &field, const QString &japaneseRange,
                                   const QString &englishRange);
    static ControlError missingField(const QString &field);
    static ControlError unknownCommand();
    static ControlError notFound();
    static ControlError methodNotAllowed();
    static ControlError bodyTooLarge();
    static ControlError headersTooLarge();
    static ControlError badRequest();
    static ControlError lengthRequired();
    static ControlError badHost();
    static ControlError badOrigin();
    static ControlError unauthorized();
    static ControlError tooManyConnections();
    static ControlError timedOut();
};

} // namespace faruna
