#!/usr/bin/env python3
"""Touches, keys and sound of the page in headless Chromium, driven over the DevTools protocol.

Level 1 with train 1 runs in the page with no driver but the fingers this sends: one finger drags the
throttle; then one finger holds the brake while another drags the throttle, and the brake finger lets go
first; then the key W moves the throttle one notch. The page reports its widgets to the console on request
(value, rect, whether a press reaches them, the pointers holding them), which is what this checks. Then it
taps the page's sound for two seconds of real time and reports what it heard (and writes it to WAV_OUT
when given); last, a blur of the page must pause the level.

Exits 0 when every check holds, 77 (skipped) without chromium or the built page, 1 otherwise.

Usage: page_touch.py SERVE_SCRIPT WEB_DIR [WAV_OUT]
"""

import base64
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave

WIDTH, HEIGHT = 1000, 600  # CSS pixels of the page: the canvas is scaled to fit it
CANVAS = (1280.0, 720.0)
TIMEOUT = 180


class Browser:
    """Chromium with its DevTools protocol on a pipe (fd 3 in, fd 4 out), standard library only."""

    def __init__(self, profile):
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()
        hi_r, hi_w = os.dup2(to_child_r, 10), os.dup2(from_child_w, 11)

        def fds():
            os.dup2(hi_r, 3)
            os.dup2(hi_w, 4)

        self.proc = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--no-first-run", "--user-data-dir=" + profile, "--remote-debugging-pipe",
             "--autoplay-policy=user-gesture-required", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=fds, pass_fds=(3, 4, 10, 11),
            start_new_session=True)
        for fd in (to_child_r, from_child_w, hi_r, hi_w):
            os.close(fd)
        self.buffer = b""
        self.next_id = 0
        self.session = None
        self.console = []

    def _read(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_child, 1 << 16)
            if not chunk:
                raise RuntimeError("chromium closed its DevTools pipe")
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")
        while True:
            m = self._read()
            self._note(m)
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError(f"{method}: {m['error']}")
                return m.get("result", {})

    def _note(self, m):
        if m.get("method") == "Runtime.consoleAPICalled":
            self.console.append(" ".join(str(a.get("value", "")) for a in m["params"]["args"]))

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True, "awaitPromise": True})
        return r.get("result", {}).get("value")

    def close(self):
        try:
            os.killpg(self.proc.pid, 9)
        except ProcessLookupError:
            pass
        self.proc.wait()


def to_css(canvas_point):
    scale = min(WIDTH / CANVAS[0], HEIGHT / CANVAS[1])
    ox, oy = (WIDTH - CANVAS[0] * scale) / 2, (HEIGHT - CANVAS[1] * scale) / 2
    return ox + canvas_point[0] * scale, HEIGHT - (oy + canvas_point[1] * scale)


def widgets(b):
    """name -> {"value": float or None, "rect": (x0, y0, x1, y1), "held": [pointers], "reachable": bool}."""
    start = len(b.console)
    b.evaluate("Module._six_aboard_report_widgets()")
    deadline = time.monotonic() + 10
    while "widgets end" not in b.console[start:] and time.monotonic() < deadline:
        b.evaluate("0")
    out = {}
    for line in b.console[start:]:
        w = line.split()
        if len(w) < 7 or w[0] != "widget":
            continue
        i = 2
        value = None
        if w[i] == "slider":
            value = float(w[i + 1])
            i += 2
        else:
            i += 1
        rect = tuple(float(v) for v in w[i + 1:i + 5])
        held = [int(w[j + 1]) for j in range(i + 5, len(w) - 1) if w[j] == "held"]
        out[w[1]] = {"value": value, "rect": rect, "held": held, "reachable": "reachable" in w}
    return out


def touch(b, kind, points):
    b.call("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [
        {"x": to_css(p)[0], "y": to_css(p)[1], "id": i, "radiusX": 1, "radiusY": 1, "force": 1} for i, p in points]})


def frames(b, n=6):
    # Let the page run a few animation frames, so queued input reaches the world.
    b.evaluate(f"new Promise(r => {{ let n = {n}; const f = () => (--n ? requestAnimationFrame(f) : r()); "
               f"requestAnimationFrame(f); }})")


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    serve, web_dir = sys.argv[1], sys.argv[2]
    wav_out = sys.argv[3] if len(sys.argv) == 4 else None
    if not shutil.which("chromium") or not os.path.exists(os.path.join(web_dir, "six-aboard.wasm")):
        print("skipped: no chromium or no built page")
        return 77
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    work = tempfile.mkdtemp(prefix="page-touch-")
    server = subprocess.Popen([sys.executable, serve, "0", web_dir], stdout=subprocess.PIPE, text=True)
    b = None
    try:
        url = server.stdout.readline().split()[-1]
        b = Browser(os.path.join(work, "profile"))
        target = b.call("Target.createTarget", {"url": "about:blank"}, session=False)["targetId"]
        b.session = b.call("Target.attachToTarget", {"targetId": target, "flatten": True}, session=False)["sessionId"]
        b.call("Runtime.enable")
        b.call("Emulation.setDeviceMetricsOverride",
               {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": False})
        b.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        b.call("Page.navigate", {"url": f"{url}?level=1&train=1&seed=7"})

        deadline = time.monotonic() + TIMEOUT
        w = {}
        while time.monotonic() < deadline:
            time.sleep(0.5)
            if b.evaluate("typeof Module !== 'undefined' && !!Module._six_aboard_report_widgets"):
                w = widgets(b)
                # The HUD takes presses once the departure is over.
                if all(w.get(n, {}).get("reachable") for n in ("SpeedSlider", "BrakeButton")):
                    break
        if not all(w.get(n, {}).get("reachable") for n in ("SpeedSlider", "BrakeButton")):
            check(False, "the level's throttle and brake take presses")
            return 1
        # The level's start brings an advert's card, which takes every press: closed as a player would.
        while b.evaluate("sixAboard.state()")["card"] and time.monotonic() < deadline:
            for kind in ("keyDown", "keyUp"):
                b.call("Input.dispatchKeyEvent", {"type": kind, "code": "Enter", "key": "Enter",
                                                  "windowsVirtualKeyCode": 13})
            time.sleep(0.3)
        slider, brake = w["SpeedSlider"], w["BrakeButton"]
        x0, y0, x1, y1 = slider["rect"]
        cy = (y0 + y1) / 2
        vertical = (y1 - y0) > (x1 - x0)

        def along(t):
            return (x0 + 1 + (x1 - x0 - 2) * t, cy) if not vertical else ((x0 + x1) / 2, y0 + 1 + (y1 - y0 - 2) * t)

        bx, by = (brake["rect"][0] + brake["rect"][2]) / 2, (brake["rect"][1] + brake["rect"][3]) / 2
        before = slider["value"]
        print(f"throttle {before} in {slider['rect']}, brake at ({bx}, {by})")

        # One finger drags the throttle to three quarters.
        touch(b, "touchStart", [(1, along(0.0))])
        frames(b)
        touch(b, "touchMove", [(1, along(0.75))])
        frames(b)
        moved = widgets(b)["SpeedSlider"]
        touch(b, "touchEnd", [])
        frames(b)
        check(moved["value"] > before and moved["held"] == [1],
              f"a touch on the throttle moves it ({before} -> {moved['value']}, held by {moved['held']})")
        dragged = moved["value"]

        # Two fingers: the brake held, the throttle dragged; the brake finger lets go first.
        touch(b, "touchStart", [(1, (bx, by))])
        frames(b)
        touch(b, "touchStart", [(1, (bx, by)), (2, along(0.1))])
        frames(b)
        touch(b, "touchMove", [(1, (bx, by)), (2, along(0.3))])
        frames(b)
        both = widgets(b)
        check(both["BrakeButton"]["held"] == [1] and both["SpeedSlider"]["held"] == [2] and
              both["SpeedSlider"]["value"] < dragged,
              f"two fingers hold the brake and drag the throttle at once (brake held by {both['BrakeButton']['held']}, "
              f"throttle {both['SpeedSlider']['value']} held by {both['SpeedSlider']['held']})")
        touch(b, "touchEnd", [(1, (bx, by))])  # the points listed are the ones lifted
        frames(b)
        touch(b, "touchMove", [(2, along(0.5))])
        frames(b)
        after = widgets(b)
        check(after["BrakeButton"]["held"] == [] and after["SpeedSlider"]["held"] == [2] and
              after["SpeedSlider"]["value"] > both["SpeedSlider"]["value"],
              f"lifting the brake finger leaves the throttle finger dragging (throttle {after['SpeedSlider']['value']} "
              f"held by {after['SpeedSlider']['held']}, brake held by {after['BrakeButton']['held']})")
        touch(b, "touchEnd", [])
        frames(b)
        check(all(not v["held"] for v in widgets(b).values()), "every finger up, nothing held")

        # The key W: the throttle one notch up, as in the window.
        start = widgets(b)["SpeedSlider"]["value"]
        for kind in ("keyDown", "keyUp"):
            b.call("Input.dispatchKeyEvent", {"type": kind, "code": "KeyW", "key": "w", "windowsVirtualKeyCode": 87})
            frames(b, 3)
        end = widgets(b)["SpeedSlider"]["value"]
        check(end == math.floor(start) + 1, f"the key W moves the throttle a notch up ({start} -> {end})")

        # The sound: running since the first touch; two seconds of it tapped.
        state = b.evaluate("Module.sixAboardAudio ? Module.sixAboardAudio.context.state : 'none'")
        check(state == "running", f"the page's sound started on the first touch (AudioContext {state})")
        if state == "running":
            b.evaluate("Module.sixAboardAudio.tap = []; Module.sixAboardAudio.gaps = 0")
            t0 = b.evaluate("Module.sixAboardAudio.context.currentTime")
            time.sleep(2.0)
            report = b.evaluate("""(() => {
              const a = Module.sixAboardAudio, tap = a.tap; a.tap = null;
              let n = 0, sum = 0, peak = 0;
              for (const c of tap) for (const v of c) { n++; sum += v * v; peak = Math.max(peak, Math.abs(v)); }
              const all = new Int16Array(n); let i = 0;
              for (const c of tap) for (const v of c) all[i++] = Math.max(-1, Math.min(1, v)) * 32767;
              let bin = ''; const bytes = new Uint8Array(all.buffer);
              for (let j = 0; j < bytes.length; j++) bin += String.fromCharCode(bytes[j]);
              return {buffers: tap.length, samples: n, rms: Math.sqrt(sum / Math.max(1, n)), peak: peak,
                      ahead: a.next - a.context.currentTime, gaps: a.gaps, now: a.context.currentTime,
                      rate: a.context.sampleRate, pcm: btoa(bin)};
            })()""")
            seconds = report["now"] - t0
            print(f"sound: {report['buffers']} buffers, {report['samples']} samples ({report['samples'] / 44100:.2f} s) "
                  f"in {seconds:.2f} s of the context's clock at {report['rate']} Hz; rms {report['rms']:.4f}, "
                  f"peak {report['peak']:.3f}, queued ahead {report['ahead'] * 1000:.0f} ms, {report['gaps']} gaps")
            # How close to the clock the mix keeps depends on the machine's load (a slow frame leaves a gap), so
            # this asks only that the sound reaches the context; the gaps are printed above.
            check(report["buffers"] > 0 and report["samples"] > 0.25 * 44100 * seconds and report["rms"] > 0.001,
                  "the mix reaches the AudioContext")
            if wav_out:
                with wave.open(wav_out, "wb") as f:
                    f.setnchannels(1)
                    f.setsampwidth(2)
                    f.setframerate(44100)
                    f.writeframes(base64.b64decode(report["pcm"]))

        # The page losing the focus pauses the running level, as the window's does.
        b.evaluate("window.dispatchEvent(new FocusEvent('blur'))")
        frames(b, 10)
        w = widgets(b)
        check(w.get("OnResume", {}).get("reachable", False) and not w.get("SpeedSlider", {}).get("reachable", False),
              "the page losing the focus pauses the level (the pause panel takes the presses)")
    finally:
        if b and failures:
            print("the page's last console lines:\n  " + "\n  ".join(
                l for l in b.console if not l.startswith("widget")))
        if b:
            b.close()
        server.terminate()
        server.wait()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
