/*
 * Checks the panel page's query and supplies the page's HTML and script as constant text. The
 * query is checked here on the server side, while the script reads scale and background from the
 * address again in the browser, passes the scale on to the stream and paints the background
 * itself. In the script, messages go through one promise queue into show, which hands them by type
 * byte to the canvas, the strip layer or the motion. From then on place carries the motion forward
 * on animation frames. The byte offsets in the script must stay equal to the layouts PanelFrames
 * writes.
 */
#include "PanelPage.h"

#include <QRegularExpression>
#include <QUrlQuery>
#include <cmath>

namespace faruna::PanelPage {

// Accepts or refuses the query as a whole: one unknown key or bad value gives nullopt, and an
// empty query gives the defaults. A repeated key has to be valid every time, and the last one
// wins, so scale=2&scale=3 gives 3 while scale=2&scale=9 is refused.
std::optional<Options> optionsFrom(const QUrlQuery &query)
{
    Options options;
    // Decoding first lets a percent-encoded value be checked as plain text: scale=%32 reads as 2.
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QStringLiteral("scale")) {
            bool ok = false;
            const double scale = value.toDouble(&ok);
            if (!ok || !std::isfinite(scale) || scale < MinScale || scale > MaxScale)
                return std::nullopt;
            options.scale = scale;
        } else if (key == QStringLiteral("background")) {
            // Built at the first use and kept for later calls. An empty value, a leading # and a
            // three-digit form such as 0f0 do not match.
            static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
            if (!hex.match(value).hasMatch())
                return std::nullopt;
            // One spelling for one colour: 00FF00 and 00ff00 give equal options.
            options.background = value.toLower();
        } else {
            // Refusing unknown keys makes a mistyped name show up as an error instead of as a
            // setting without effect.
            return std::nullopt;
        }
    }
    return options;
}

// The script finds its elements by the ids given here, so an id changes in both places or in
// neither. The script tag stands after those elements because the script looks them up as soon as
// it runs. The canvas starts at 0 by 0 and the strip hidden; the first picture and strip messages
// give them size and place.
QByteArray html()
{
    // The raw string ends at the first closing bracket followed by a double quote, so the page
    // text cannot hold that pair. The box is positioned so that the strip's left and top count
    // from the canvas's corner, and the strip element clips the wider image that moves inside it.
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

// The arrival time is taken before a message enters the queue, so waiting for earlier pictures to
// decode does not shift the clock. A motion with clockMs 5000 received at page time 1200 sets
// clockOffset to 3800, and a frame at 1500 then shows clock time 5300. The catch on the queue lets
// later messages run after one fails. Rows are cleared before drawing, since drawImage blends and
// old pixels would show through transparent ones; the canvas is resized only on a new size because
// resizing empties it. A closed socket is opened again after 1000 ms.
QByteArray script()
{
    // In step, speed 300 gives 1.5 a step: with ruleD, p goes from 10 to 8.5; without it, p drops
    // by 1, is tested and shown at 9, then drops by 1.5 to 7.5. A finished pass puts p back to the
    // same place, which is why seek may skip whole passes. If passes begin at 1000 and 3000 and
    // now is 9500, the period is 2000 and 3 repeats fit, so both step times move on by 6000 and
    // the last 500 ms are stepped singly. Steps never run backwards, so the motion as received is
    // kept beside live for xAt.
    return R"JS('use strict';
// Shows what the program's stream sends: the panel's rows as pictures, the strip as a layer
// that moves as the program's strip moves.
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
  // x and clockMs: the strip's place and the program's scroll-clock time it stands for.
  const shown = { sequence: -1, pictures: 0, strips: 0, motions: 0, positions: 0, x: 0,
                  clockMs: 0, open: false };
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

  // The strip's motion: the program's scroll as it stood, carried on here by the same steps
  // the program runs (one a millisecond of the program's scroll clock), so the page shows the
  // strip where the window shows it at the same time without being told every frame.
  const scroll = (() => {
    const farthest = 1.0e9;
    const maxStepsPerSeek = 20000000;
    const pixelOf = (p) => Math.floor(Math.min(Math.max(p, -farthest), farthest) + 0.5);
    function step(s, speed, pauseMs) {
      const wait = Math.max(pauseMs, 0);
      let slept = 1;
      if (!s.ruleD) {
        // The whole-number part moves the strip before the test, the real part after it.
        s.p -= Math.trunc(speed / 200);
        s.x = pixelOf(s.p);
        s.shown = s.p;
        if (s.x <= -s.stripWidth) {
          s.p = s.x = s.shown = s.frameWidth;
          s.pass++;
          slept = wait;
        }
        s.p -= speed / 200;
        return slept;
      }
      s.p -= speed / 200;
      s.x = pixelOf(s.p);
      s.shown = s.p;
      if (s.x + s.stripWidth <= -s.frameWidth) {
        s.p = s.x = s.shown = s.frameWidth;
        s.pass++;
        slept += wait;
      }
      return slept;
    }
    // Runs every step due by now; once two passes have begun, the passes that repeat them are
    // skipped whole.
    function seek(s, now) {
      if (!s.running) return;
      let passBegunAt = null;
      for (let steps = 0; s.nextStepAt <= now && steps < maxStepsPerSeek; ++steps) {
        const pass = s.pass, at = s.nextStepAt;
        s.lastStepAt = at;
        s.nextStepAt += step(s, s.speed, s.pauseMs);
        if (s.pass === pass) continue;
        if (passBegunAt === null) { passBegunAt = at; continue; }
        const period = at - passBegunAt;
        const repeats = period > 0 ? Math.floor((now - at) / period) : 0;
        if (repeats >= 1) {
          s.lastStepAt += repeats * period;
          s.nextStepAt += repeats * period;
          s.pass += Math.min(repeats, 1e9);
        }
        passBegunAt = null;
      }
    }
    const shownX = (s) => s.scale === 1 ? s.x : Math.floor(s.shown * s.scale + 0.5);
    function read(view) {
      const flags = view.getUint32(4, true);
      return {
        running: (flags & 1) !== 0, ruleD: (flags & 2) !== 0,
        x: view.getInt32(8, true), stripWidth: view.getInt32(12, true),
        frameWidth: view.getInt32(16, true), pass: view.getInt32(20, true),
        speed: view.getInt32(24, true), pauseMs: view.getInt32(28, true),
        p: view.getFloat64(32, true), shown: view.getFloat64(40, true),
        nextStepAt: view.getFloat64(48, true), startedAt: view.getFloat64(56, true),
        lastStepAt: view.getFloat64(64, true), clockMs: view.getFloat64(72, true),
        scale: view.getFloat64(80, true),
      };
    }
    return { seek, shownX, read };
  })();

  // The motion as it arrived, and the same carried on to the time the page shows now.
  let motion = null;
  let live = null;
  // The program's scroll clock as this page's clock stands: set when a motion arrives.
  let clockOffset = 0;
  let frameAsked = false;

  function place(now) {
    frameAsked = false;
    if (!live) return;
    const clock = now + clockOffset;
    scroll.seek(live, clock);
    const x = scroll.shownX(live);
    if (x !== shown.x || shown.positions === 0) {
      stripImage.style.transform = 'translateX(' + x + 'px)';
      shown.x = x;
      shown.positions++;
    }
    shown.clockMs = clock;
    if (live.running) askFrame();
  }

  function askFrame() {
    if (!frameAsked) {
      frameAsked = true;
      requestAnimationFrame(place);
    }
  }

  // The program's scroll clock now, as this page takes it.
  shown.clockNow = () => performance.now() + clockOffset;
  // Where the page puts the strip at a scroll-clock time from the motion's on, at a scale. The
  // strip shown has moved on by the page's frames and its steps never go back, so a time it has
  // passed is carried on from the motion as it arrived: the answer is the same whenever asked.
  shown.xAt = (clockMs, scale) => {
    if (!live) return 0;
    const from = clockMs < live.lastStepAt ? motion : live;
    const ahead = Object.assign({}, from, { scale });
    scroll.seek(ahead, clockMs);
    return scroll.shownX(ahead);
  };

  function showMotion(view, receivedAt) {
    motion = scroll.read(view);
    live = Object.assign({}, motion);
    clockOffset = motion.clockMs - receivedAt;
    shown.motions++;
    place(receivedAt);
  }

  async function show(buffer, receivedAt) {
    const view = new DataView(buffer);
    const type = view.getUint8(0);
    if (type === 0x42) await showRows(view, buffer);
    else if (type === 0x53) await showStrip(view, buffer);
    else if (type === 0x4d && buffer.byteLength === 88) showMotion(view, receivedAt);
  }

  function connect() {
    const query = new URLSearchParams();
    if (params.has('scale')) query.set('scale', params.get('scale'));
    const socket = new WebSocket('ws://' + location.host + '/panel/stream?' + query.toString());
    socket.binaryType = 'arraybuffer';
    socket.onopen = () => { shown.open = true; };
    // Pictures decode one after the other, so the page shows them in the order sent.
    // The time a motion arrives ties the program's scroll clock to this page's clock.
    socket.onmessage = (event) => {
      const receivedAt = performance.now();
      queue = queue.then(() => show(event.data, receivedAt)).catch(() => {});
    };
    socket.onclose = () => { shown.open = false; setTimeout(connect, 1000); };
  }
  connect();
})();
)JS";
}

} // namespace faruna::PanelPage
