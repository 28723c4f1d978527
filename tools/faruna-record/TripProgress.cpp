/*
 * Draws a one-line progress display that is rewritten in place: show skips calls that would change
 * nothing worth seeing, line builds the text, and done forces a last full line and ends it.
 */
#include "TripProgress.h"

#include <algorithm>
#include <cmath>

namespace faruna {

namespace {

// Minutes are not wrapped into hours: 3725000 ms gives "62:05". Negative times show as "0:00".
QString clock(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString TripProgress::line(double fraction, qint64 recordedMs, qint64 wallMs)
{
    // Keeps both repeat counts of the bar from going negative.
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int filled = int(std::floor(fraction * BarWidth + 1e-9));
    QString bar = QStringLiteral("[") + QString(filled, QLatin1Char('#')) +
                  QString(BarWidth - filled, QLatin1Char('-')) + QStringLiteral("] ");
    // The small addition makes up for binary rounding: 0.29 * 100 comes out just under 29 and
    // would otherwise show as 28%.
    bar += QStringLiteral("%1%").arg(int(std::floor(fraction * 100.0 + 1e-9)), 3);
    bar += QStringLiteral("  録画 ") + clock(recordedMs);
    if (wallMs > 0 && recordedMs > 0)
        bar += QStringLiteral("  %1 倍速").arg(double(recordedMs) / double(wallMs), 0, 'f', 1);
    return bar;
}

void TripProgress::show(double fraction, qint64 recordedMs, qint64 wallMs)
{
    const int percent = int(std::floor(std::clamp(fraction, 0.0, 1.0) * 100.0 + 1e-9));
    // Redraws only when the whole percentage or the whole recorded second changes; wall time alone
    // does not count.
    if (percent == m_shownPercent && recordedMs / 1000 == m_shownSecond)
        return;
    m_shownPercent = percent;
    m_shownSecond = recordedMs / 1000;
    // Drawn over itself: a carriage return, the line, and blanks for a line that got shorter.
    std::fprintf(m_out, "\r%s  ", line(fraction, recordedMs, wallMs).toUtf8().constData());
    std::fflush(m_out);
    m_drawn = true;
}

void TripProgress::done(qint64 recordedMs, qint64 wallMs)
{
    // No percentage equals -1, so the final line is drawn even if 100% was already shown.
    m_shownPercent = -1;
    show(1.0, recordedMs, wallMs);
    if (m_drawn)
        std::fputc('\n', m_out);
    std::fflush(m_out);
}

} // namespace faruna
