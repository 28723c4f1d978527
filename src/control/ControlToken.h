#pragma once
// The model's secret for the control interface: 256 random bits written as 64 hexadecimal
// digits in model name + ".token" beside the settings file, readable by its owner only. The
// file is made with that mode before a byte of the secret is in it, and a token file that
// others could read, or that is no regular file of this user, is refused when read.

#include <QByteArray>
#include <QString>

namespace faruna::ControlToken {

constexpr int Bits = 256;
constexpr qint64 MaxFileBytes = 1024;

// model name + ".token" in folder (which may lack its trailing "/").
QString pathFor(const QString &folder, const QString &model);

// A new secret from the system's random source.
QByteArray generate();

// Writes a new secret to path (replacing any old one); the secret, or empty with a Japanese
// reason in *error.
QByteArray renew(const QString &path, QString *error = nullptr);

// The secret in path; empty with a Japanese reason in *error when the file is missing, others
// may read it, it is no regular file of this user, or it holds no token.
QByteArray read(const QString &path, QString *error = nullptr);

// The secret in path, or a new one written there when there is none yet. A file that is
// there but refused is left alone, and empty is returned with the reason.
QByteArray readOrCreate(const QString &path, QString *error = nullptr);

} // namespace faruna::ControlToken
