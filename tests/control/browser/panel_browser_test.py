#!/usr/bin/env python3
"""The live panel page in Debian's Chromium: its screenshot equals the panel window's own pixels
where nothing moves, after a remote step the page shows the new fares (the time it took is
printed), and while a long name scrolls the page moves the strip itself: to where the window's
strip stands at the same scroll-clock time, within one frame, and by the strip's own steps to
the pixel at any time ahead.

Usage: panel_browser_test.py PANEL_HOST"""

import json
import os
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

WIDTH, HEIGHT = 502, 292


def png_rgba(data):
    """Pixels of an 8-bit RGB or RGBA PNG (as Chromium writes screenshots), row by row."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if channels == 4 else
                    b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        previous = line
    return width, height, rows


def wait_until(check, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(0.01)  # polling a browser from outside: there is no signal to wait on
    raise AssertionError("timed out")


def compare(driver, host, folder, name):
    shot = driver.get_screenshot_as_png()
    width, height, rows = png_rgba(shot)
    path = os.path.join(folder, name + ".rgba")
    host.stdin.write(f"window {path}\n")
    host.stdin.flush()
    assert host.stdout.readline().split() == ["done", str(WIDTH), str(HEIGHT)]
    expected = open(path, "rb").read()
    differing = []
    for y in range(HEIGHT):
        got = rows[y][:WIDTH * 4]
        want = expected[y * WIDTH * 4:(y + 1) * WIDTH * 4]
        differing += [(x, y, got[x * 4:x * 4 + 3].hex(), want[x * 4:x * 4 + 3].hex())
                      for x in range(WIDTH) if got[x * 4:x * 4 + 3] != want[x * 4:x * 4 + 3]]
    assert not differing, f"{name}: {len(differing)} pixels differ from the window: {differing[:8]}"


def ask(host, line):
    host.stdin.write(line + "\n")
    host.stdin.flush()
    answer = host.stdout.readline().split()
    assert answer and answer[0] == "done", answer
    return answer[1:]


def window_x(host, scale, times):
    return [int(x) for x in ask(host, f"x {scale} " + " ".join(repr(t) for t in times))]


def check_scroll(driver, host, speed, pause):
    """The page's strip against the window's while a long name scrolls at speed and pause."""
    shown = "return window.farunaPanel"
    motions = driver.execute_script(shown)["motions"]
    ask(host, f"scroll {speed} {pause}")
    wait_until(lambda: driver.execute_script(shown)["motions"] > motions)
    # The page's time is the program's scroll clock, tied at a motion's arrival: within a frame
    # of the host's clock read before and after it, and the page's strip where the window's is
    # within a frame (16.7 ms) of the time the page takes it for. The message's own delivery time
    # enters the page's clock; when the machine held one message back longer than a frame, a
    # new motion is asked for (three times at most): an offset the page makes itself stays in
    # every motion and fails all three.
    def follows():
        for _ in range(5):
            before = float(ask(host, "clock")[0])
            page = driver.execute_script("return window.farunaPanel.clockNow();")
            after = float(ask(host, "clock")[0])
            if not before - 16.7 <= page <= after + 16.7:
                return (f"the page's clock {page - before:.1f} ms from the program's "
                        f"({after - before:.1f} ms apart)")
        for _ in range(5):
            first = driver.execute_script(shown)["positions"]
            wait_until(lambda: driver.execute_script(shown)["positions"] > first + 3)
            clock, x = driver.execute_script(
                "const s = window.farunaPanel; return [s.clockMs, s.x];")
            near = window_x(host, 1, [clock + d for d in range(-17, 18)])
            if x not in near:
                return f"speed {speed}: the page's strip at {x}, the window's {near}"
        return None

    for attempt in range(3):
        fault = follows()
        if fault is None:
            break
        assert attempt < 2, fault
        motions = driver.execute_script(shown)["motions"]
        ask(host, f"scroll {speed} {pause}")
        wait_until(lambda: driver.execute_script(shown)["motions"] > motions)
    # Carried on by the page's own steps, far ahead and over many passes, at scale 1 and 2: the
    # window's places exactly, whenever the page is asked. The page's strip is let run on past
    # the first times first: its own frames must not change what it answers for a time they
    # have passed.
    for attempt in range(3):
        held = driver.execute_script(shown)["motions"]
        clock = driver.execute_script(shown)["clockMs"]
        wait_until(lambda: driver.execute_script(shown)["clockMs"] > clock + 600)
        times = [clock + 37.25 * k for k in range(400)] + [clock + 86_400_000.5]
        answers = []
        for scale in (1, 2):
            page = driver.execute_script(
                "return arguments[0].map(t => window.farunaPanel.xAt(t, arguments[1]));",
                times, scale)
            answers.append((scale, page, window_x(host, scale, times)))
        # A motion sent anew in between (the program looks again once a second) may stand at a
        # later time than the first ones asked: the page and the window would answer for
        # different motions, so only then ask both again.
        if driver.execute_script(shown)["motions"] == held:
            break
    else:
        raise AssertionError(f"speed {speed}: a new motion came during every comparison")
    for scale, page, window in answers:
        differing = [(t - clock, p, w) for t, p, w in zip(times, page, window) if p != w]
        assert not differing, f"speed {speed} scale {scale}: {differing[:5]}"
        assert len(set(window)) > 50, "the strip did not move"
    # Where a pass begins and its pause ends the steps change most: every millisecond there, on
    # the step and between steps, at scale 2 (where the strip moves by fractions of a pixel).
    _, _, window = answers[0]
    begins = [k for k in range(1, 400) if window[k] > window[k - 1]]
    if begins:
        first = times[begins[0] - 1]
        fine = [first + ms + phase for ms in range(int(37.25 + pause) + 60) for phase in (0, 0.5)]
        page = driver.execute_script(
            "return arguments[0].map(t => window.farunaPanel.xAt(t, 2));", fine)
        window = window_x(host, 2, fine)
        differing = [(t - first, p, w) for t, p, w in zip(fine, page, window) if p != w]
        assert not differing, f"speed {speed} scale 2 at a pass's start: {differing[:5]}"
        assert len(set(window)) > 10, "the strip did not move at the pass's start"
    return len(begins)


def main():
    host = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            text=True)
    driver = None
    try:
        ready = host.stdout.readline().split()
        assert ready[0] == "ready", ready
        port, token = int(ready[1]), ready[2]
        # Chromium's helper processes may still write into the profile as the driver quits.
        with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as folder:
            options = webdriver.ChromeOptions()
            options.binary_location = "/usr/bin/chromium"
            for flag in ("--headless", "--disable-gpu", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--force-color-profile=srgb",
                         "--force-device-scale-factor=1", "--window-size=800,600",
                         "--hide-scrollbars", f"--user-data-dir={folder}/profile"):
                options.add_argument(flag)
            if os.geteuid() == 0:
                options.add_argument("--no-sandbox")
            driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
            driver.get(f"http://127.0.0.1:{port}/panel?background=00ff00")
            shown = "return window.farunaPanel"
            wait_until(lambda: (driver.execute_script(shown) or {}).get("strips", 0) > 0 and
                       driver.execute_script(shown)["pictures"] > 0)
            compare(driver, host, folder, "first stop")

            before = driver.execute_script(shown)["sequence"]
            driver.execute_script("""
                const before = window.farunaPanel.sequence;
                window.farunaStepAt = performance.now();
                window.farunaStepShownMs = null;
                const look = () => {
                  if (window.farunaPanel.sequence !== before)
                    window.farunaStepShownMs = performance.now() - window.farunaStepAt;
                  else
                    requestAnimationFrame(look);
                };
                requestAnimationFrame(look);""")
            request = urllib.request.Request(
                f"http://127.0.0.1:{port}/api/v1/step", method="POST",
                data=json.dumps({"direction": "forward"}).encode(),
                headers={"Authorization": f"Bearer {token}", "Content-Type": "application/json"})
            answer = json.load(urllib.request.urlopen(request, timeout=10))
            assert answer["ok"] and answer["state"]["record"]["position"] == 2, answer
            elapsed = wait_until(lambda: driver.execute_script("return window.farunaStepShownMs"))
            print(f"step shown in the page after {elapsed:.1f} ms (sequence {before} -> "
                  f"{driver.execute_script(shown)['sequence']})")
            # How soon is a measurement for bench_control and the notes, not a pass mark: a
            # loaded machine must not fail the suite.
            # The last rows may decode a frame after the sequence changed.
            wait_until(lambda: driver.execute_script(shown)["sequence"] == answer["state"]["sequence"])
            compare(driver, host, folder, "second stop")

            # Speed and pause as the demo has them, the control's default, a fast one with no
            # pause.
            passes = {speed: check_scroll(driver, host, speed, pause)
                      for speed, pause in ((30, 1000), (5, 1500), (250, 0))}
            # The slow speed begins no pass in the times compared; the others do.
            assert passes[30] > 0 and passes[250] > 0, passes
    finally:
        if driver:
            driver.quit()
        if host.poll() is None:
            host.stdin.write("quit\n")
            host.stdin.flush()
            try:
                host.wait(10)
            except subprocess.TimeoutExpired:
                host.kill()
                raise
    print("ok")


if __name__ == "__main__":
    main()
