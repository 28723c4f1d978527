/*
 * Resizes an image by copying whole pixels, so colours never blend. One lookup table per axis maps
 * each target column or row to a source index, and the copy loop then reads only through those
 * tables.
 */
#include "SharpScale.h"

#include "common/DisplayScale.h"

#include <cstring>
#include <vector>

namespace faruna {

namespace {

// For each target index, the source index whose scaled span holds it.
std::vector<int> sourceIndexes(int sourceLength, int targetLength, double scale)
{
    std::vector<int> map(std::size_t(targetLength), 0);
    int source = 0;
    for (int target = 0; target < targetLength; ++target) {
        // The next source pixel takes over once its scaled left edge reaches the target: at scale
        // 2, targets 0 and 1 take source 0, target 2 takes source 1. The length check keeps
        // trailing targets on the last pixel.
        while (source + 1 < sourceLength && scaledEdge(source + 1, scale) <= target)
            ++source;
        map[std::size_t(target)] = source;
    }
    return map;
}

} // namespace

QImage scalePixelsSharp(const QImage &image, double scale)
{
    // Written as a negated range test so that a NaN scale, which fails every comparison, is
    // rejected too.
    if (image.isNull() || !(scale >= MinDisplayScale && scale <= MaxDisplayScale))
        return {};
    // The copy loop reads and writes pixels as QRgb, so both images must hold 32 bits per pixel.
    const QImage source =
        (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
            ? image
            : image.convertToFormat(QImage::Format_ARGB32);
    const QSize size = scaledSize(source.size(), scale);
    QImage target(size, source.format());
    if (target.isNull())
        return {};
    const std::vector<int> columns = sourceIndexes(source.width(), size.width(), scale);
    const std::vector<int> rows = sourceIndexes(source.height(), size.height(), scale);
    const std::size_t lineBytes = std::size_t(size.width()) * sizeof(QRgb);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(target.scanLine(y));
        // Rows are built top down, so a repeated source row is already expanded in the line above.
        if (y > 0 && rows[std::size_t(y)] == rows[std::size_t(y - 1)]) {
            std::memcpy(line, target.constScanLine(y - 1), lineBytes);
            continue;
        }
        const auto *from =
            reinterpret_cast<const QRgb *>(source.constScanLine(rows[std::size_t(y)]));
        for (int x = 0; x < size.width(); ++x)
            line[x] = from[columns[std::size_t(x)]];
    }
    return target;
}

} // namespace faruna
