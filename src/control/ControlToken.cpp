/*
 * Makes, stores and checks the secret that commands must carry. readOrCreate() chooses between
 * renew(), which writes a fresh secret, and read(), which takes an old one only after checks on
 * the open file and on its text. Every failure returns an empty array, so callers test for that
 * and find the reason in *error, which may be null.
 */
#include "ControlToken.h"

#include "common/FileSystem.h"
#include "common/SafeSaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <sys/stat.h>
#include <unistd.h>

namespace faruna::ControlToken {

namespace {

// 256 / 4 gives 64 digits. Capitals are refused, since toHex() writes lower case only.
bool isToken(const QByteArray &text)
{
    return text.size() == Bits / 4 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

QString pathFor(const QString &folder, const QString &model)
{
    return QDir(folder).filePath(model + QStringLiteral(".token"));
}

QByteArray generate()
{
    // 256 / 32 gives 8 words, thus 32 random bytes and 64 hexadecimal digits.
    std::array<quint32, Bits / 32> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));
    QByteArray bytes(reinterpret_cast<const char *>(words.data()), qsizetype(sizeof(words)));
    const QByteArray token = bytes.toHex();
    // The raw copies are overwritten once the text is made; the returned text lives on with the
    // caller.
    bytes.fill('\0');
    words.fill(0);
    return token;
}

QByteArray renew(const QString &path, QString *error)
{
    SafeSaveFile file(path, SafeSaveFile::Options::ownFile());
    if (!file.open()) {
        setError(
            error,
            file.refused()
                ? QStringLiteral("トークンのファイル %1 は普通のファイルではないため、書けません。")
                      .arg(path)
                : QStringLiteral("トークンのファイル %1 を作れません: %2")
                      .arg(path, file.errorString()));
        return {};
    }
    // Owner only before any byte of the secret is in the file.
    if (!file.file().setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancel();
        setError(error,
                 QStringLiteral("トークンのファイル %1 の読み書きの権限を絞れません。").arg(path));
        return {};
    }
    const QByteArray token = generate();
    // The line end is no part of the secret: read() trims it off again.
    if (!file.write(token + '\n') || !file.commit()) {
        setError(
            error,
            QStringLiteral("トークンのファイル %1 を書けません: %2").arg(path, file.errorString()));
        return {};
    }
    return token;
}

QByteArray read(const QString &path, QString *error)
{
    QFile file(path);
    // Tested apart from opening so that a missing file gets its own message. exists() follows
    // links, so a link to nothing counts as missing too.
    if (!QFileInfo::exists(path)) {
        setError(error, QStringLiteral("トークンのファイル %1 がありません。").arg(path));
        return {};
    }
    if (!openRegularFile(file)) {
        setError(error,
                 QStringLiteral("トークンのファイル %1 は普通のファイルではないか、読めません。")
                     .arg(path));
        return {};
    }
    struct stat status
    {
    };
    // Asks the open handle and not the path, so that the checks hold for the very file read below
    // even if the path is replaced meanwhile.
    if (fstat(file.handle(), &status) != 0) {
        setError(error, QStringLiteral("トークンのファイル %1 を読めません。").arg(path));
        return {};
    }
    if (status.st_uid != geteuid()) {
        setError(error,
                 QStringLiteral("トークンのファイル %1 はほかのユーザーのものなので、使いません "
                                "(ファルナを動かしているユーザーで実行するか、そのユーザーで"
                                "トークンを作り直してください)。")
                     .arg(path));
        return {};
    }
    // Any right of the group or of others refuses the file, not just reading: 0600 passes, while
    // 0640 and 0620 do not.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        setError(error,
                 QStringLiteral("トークンのファイル %1 はほかのユーザーも読めるため、使いません "
                                "(chmod 600 にするか、トークンを作り直してください)。")
                     .arg(path));
        return {};
    }
    if (status.st_size > MaxFileBytes) {
        setError(error, QStringLiteral("トークンのファイル %1 が大きすぎます。").arg(path));
        return {};
    }
    // The read has its own bound, so a file that grows after the size check still yields at most
    // MaxFileBytes.
    const QByteArray text = file.read(MaxFileBytes).trimmed();
    if (!isToken(text)) {
        setError(error, QStringLiteral("トークンのファイル %1 にトークンがありません。").arg(path));
        return {};
    }
    return text;
}

QByteArray readOrCreate(const QString &path, QString *error)
{
    // exists() is also false for a link whose target is missing. Without the second test such a
    // link would go to renew(); this way read() reports it and nothing is written.
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return renew(path, error);
    return read(path, error);
}

} // namespace faruna::ControlToken
