#pragma once
// Where a feed's tables come from: the zip a transit operator publishes, or the folder it was
// unpacked into. Each table is read as a stream, so a large stop_times.txt is never held whole.

#include "operation/FareCsv.h"

#include <QString>
#include <memory>

namespace faruna {

// Bytes of one table, read front to back.
class GtfsByteStream
{
public:
    virtual ~GtfsByteStream() = default;
    // Up to maxBytes into data; 0 at the end, -1 on a read failure (see errorString).
    virtual qint64 read(char *data, qint64 maxBytes) = 0;
    virtual QString errorString() const = 0;
};

class GtfsFeedSource
{
public:
    virtual ~GtfsFeedSource() = default;

    // FEED is a zip file or a folder; anything else (a missing path, a device, a FIFO) is
    // refused with the reason in error.
    static std::unique_ptr<GtfsFeedSource> open(const QString &path, ConvertError &error);

    // True when the feed holds the table (for example "stops.txt"). Names are matched without
    // regard to letter case; in a zip the tables may sit in one folder inside it. In a folder,
    // anything of the name counts (a FIFO too), so that openTable can say why it is not read.
    virtual bool has(const QString &fileName) const = 0;

    // The table's bytes, or nullptr with the reason in error (a member that cannot be opened,
    // an encrypted entry, a path that is not a regular file).
    virtual std::unique_ptr<GtfsByteStream> openTable(const QString &fileName,
                                                      QString &error) const = 0;
};

} // namespace faruna
