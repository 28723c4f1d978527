#include "PanelPage.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <cmath>

namespace faruna::PanelPage {

std::optional<Options> optionsFrom(const QUrlQuery &query)
{
    Options options;
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QStringLiteral("scale")) {
            bool ok = false;
            const double scale = value.toDouble(&ok);
            if (!ok || !std::isfinite(scale) || scale < MinScale || scale > MaxScale)
                return std::nullopt;
            options.scale = scale;
        } else if (key == QStringLiteral("background")) {
            static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
            if (!hex.match(value).hasMatch())
                return std::nullopt;
            options.background = value.toLower();
        } else {
            return std::nullopt;
        }
    }
    return options;
}

QByteArray html()
{
    return R"(<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="utf-8">
<title>ファルナ - パネル</title>
<style>
html, body { margin: 0; padding: 0; overflow: hidden; background: transparent; }
#panel-box { position: relative; }
#panel { display: block; image-rendering: pixelated; }
#strip { position: absolute; overflow: hidden; display: none; }
#strip-image { position: absolute; left: 0; image-rendering: pixelated; max-width: none; }
</style>
</head>
<body>
<div id="panel-box"><canvas id="panel" width="0" height="0"></canvas><div id="strip"><img id="strip-image" alt=""></div></div>
<script src="/panel.js"></script>
</body>
</html>
)";
}

QByteArray script()
{
    return R"JS('use strict';
// Shows what the program's stream sends: the panel's rows as pictures, the strip as a layer.
(() => {
  const params = new URLSearchParams(location.search);
  const background = params.get('background');
  if (background && /^[0-9a-fA-F]{6}$/.test(background)) {
    document.documentElement.style.background = '#' + background;
    document.body.style.background = '#' + background;
  }
  const canvas = document.getElementById('panel');
  const context = canvas.getContext('2d');
  const strip = document.getElementById('strip');
  const stripImage = document.getElementById('strip-image');
  // For tests and the curious: what the page shows now.
  const shown = { sequence: -1, pictures: 0, strips: 0, positions: 0, x: 0, open: false };
  window.farunaPanel = shown;
  let stripUrl = null;
  let queue = Promise.resolve();

  const png = (buffer, offset) =>
    new Blob([new Uint8Array(buffer, offset)], { type: 'image/png' });

  async function showRows(view, buffer) {
    const width = view.getUint32(4, true), height = view.getUint32(8, true);
    const y = view.getUint32(12, true), rows = view.getUint32(16, true);
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
    }
    const bitmap = await createImageBitmap(png(buffer, 24),
      { premultiplyAlpha: 'default', colorSpaceConversion: 'none' });
    context.clearRect(0, y, width, rows);
    context.drawImage(bitmap, 0, y);
    bitmap.close();
    shown.sequence = view.getUint32(20, true);
    shown.pictures++;
  }

  async function showStrip(view, buffer) {
    const left = view.getInt32(4, true), top = view.getInt32(8, true);
    const width = view.getInt32(12, true), height = view.getInt32(16, true);
    const stripTop = view.getInt32(20, true), argb = view.getUint32(24, true);
    strip.style.left = left + 'px';
    strip.style.top = top + 'px';
    strip.style.width = width + 'px';
    strip.style.height = height + 'px';
    strip.style.background = 'rgb(' + ((argb >> 16) & 255) + ',' + ((argb >> 8) & 255) + ',' +
      (argb & 255) + ')';
    if (buffer.byteLength > 32) {
      const url = URL.createObjectURL(png(buffer, 32));
      stripImage.src = url;
      await stripImage.decode();
      if (stripUrl) URL.revokeObjectURL(stripUrl);
      stripUrl = url;
      stripImage.style.top = stripTop + 'px';
      stripImage.style.display = 'block';
    } else {
      stripImage.style.display = 'none';
    }
    strip.style.display = 'block';
    shown.sequence = view.getUint32(28, true);
    shown.strips++;
  }

  function showPosition(view) {
    shown.x = view.getInt32(4, true);
    stripImage.style.transform = 'translateX(' + shown.x + 'px)';
    shown.positions++;
  }

  async function show(buffer) {
    const view = new DataView(buffer);
    const type = view.getUint8(0);
    if (type === 0x42) await showRows(view, buffer);
    else if (type === 0x53) await showStrip(view, buffer);
    else if (type === 0x58) showPosition(view);
  }

  function connect() {
    const query = new URLSearchParams();
    if (params.has('scale')) query.set('scale', params.get('scale'));
    const socket = new WebSocket('ws://' + location.host + '/panel/stream?' + query.toString());
    socket.binaryType = 'arraybuffer';
    socket.onopen = () => { shown.open = true; };
    // Pictures decode one after the other, so the page shows them in the order sent.
    socket.onmessage = (event) => { queue = queue.then(() => show(event.data)).catch(() => {}); };
    socket.onclose = () => { shown.open = false; setTimeout(connect, 1000); };
  }
  connect();
})();
)JS";
}

} // namespace faruna::PanelPage
