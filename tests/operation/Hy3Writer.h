#pragma once
// Builds .hy3 bytes by hand for fixtures, so each case shows the bytes it feeds the reader.

#include "common/Cp932.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>

namespace faruna::test {

class Hy3Writer
{
public:
    // Starts the file with a record count, which need not match the records that follow.
    explicit Hy3Writer(std::int16_t count) { int16(count); }

    // One stop: name, ticket number, and the fares given by number (1..150); the rest are 0.
    Hy3Writer &record(const QString &name, std::int16_t ticket,
                      const std::map<int, std::int16_t> &fares = {})
    {
        const QByteArray bytes = toCp932(name);
        int16(static_cast<std::int16_t>(bytes.size()));
        m_bytes.append(bytes);
        int16(ticket);
        for (int k = 1; k <= 150; ++k) {
            const auto fare = fares.find(k);
            int16(fare == fares.end() ? 0 : fare->second);
        }
        return *this;
    }

    // Stops named "停留所1".."停留所n", ticket number r, fare k = 10 * r + k.
    Hy3Writer &numberedStops(int n)
    {
        for (int r = 1; r <= n; ++r) {
            std::map<int, std::int16_t> fares;
            for (int k = 1; k <= 18; ++k)
                fares[k] = static_cast<std::int16_t>(10 * r + k);
            record(QStringLiteral("停留所%1").arg(r), static_cast<std::int16_t>(r), fares);
        }
        return *this;
    }

    Hy3Writer &raw(const QByteArray &bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }

    QByteArray bytes() const { return m_bytes; }

private:
    void int16(std::int16_t value)
    {
        const auto raw = static_cast<std::uint16_t>(value);
        m_bytes.append(char(raw & 0xFF));
        m_bytes.append(char(raw >> 8));
    }

    QByteArray m_bytes;
};

} // namespace faruna::test
