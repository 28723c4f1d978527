#pragma once
// The live panel page for browser sources (OBS Studio and the like): an HTML page and its
// script that show what the stream sends, the panel's picture on a canvas and the stop-name
// strip as a layer moved to the position the program gives. The page draws no digit and no dot
// of its own.

#include <QByteArray>
#include <QString>
#include <optional>

class QUrlQuery;

namespace faruna::PanelPage {

// The page's scales: a picture up to 4 times the design size in each direction.
constexpr double MinScale = 1.0;
constexpr double MaxScale = 4.0;

struct Options
{
    double scale = 1.0;
    // The colour behind the cut corners as RRGGBB; none leaves them transparent.
    QString background;
};

// The page's options from its query (?scale=2&background=00ff00); none when one is malformed.
std::optional<Options> optionsFrom(const QUrlQuery &query);

QByteArray html();
QByteArray script();

} // namespace faruna::PanelPage
