#pragma once
// A trapped failure of the file and data layer: its code and its description text, as the
// operator sees them in a message box. Nothing here throws; operations return a Failure.

#include <QString>
#include <cstdint>

namespace faruna {

struct Failure
{
    std::int32_t code = 0;
    QString description;

    static Failure overflow() { return {6, QStringLiteral("オーバーフローしました。")}; }
    static Failure indexOutOfRange()
    {
        return {9, QStringLiteral("インデックスが有効範囲にありません。")};
    }
    static Failure invalidPropertyValue()
    {
        return {380, QStringLiteral("プロパティの値が無効です。")};
    }
    static Failure fileNotFound() { return {53, QStringLiteral("ファイルが見つかりません。")}; }
    static Failure fileAccess()
    {
        return {75, QStringLiteral("パス/ファイル アクセス エラーです。")};
    }
};

} // namespace faruna
