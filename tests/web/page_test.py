#!/usr/bin/env python3
"""The game's page in headless Chromium, one case a run, as a player would use it.

The cases wait on the game's own facts: the console lines the page prints and its query hook
(window.sixAboard.state() and .widget(name), see src/web/PageQuery.h), not on pixel guesses, except
where the picture itself is the point.

Exits 0 when the case passes, 1 when it fails (saying what it waited for and the page's last console
lines), 77 (skipped) without chromium or the built page (unless SIX_ABOARD_WEB=1 asked for them), and for
a case in PENDING, whose feature is not in the page yet (SIX_ABOARD_WEB_PENDING=1 runs those too).
TouchDrivesThrottleAndBrake writes the sound it tapped to WAV_OUT when given.

Usage: page_test.py CASE SERVE_SCRIPT WEB_DIR NATIVE_SIM [WAV_OUT]
"""

import base64
import math
import os
import subprocess
import sys
import tempfile
import time
import wave

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, BrowserError, Failure, Server, check, unmet  # noqa: E402

# Case: why it cannot pass yet. Empty this as the features land.
PENDING = {
}

SEED = 7
LEVEL_RUN = f"?level=1&train=1&autoplay=1&seed={SEED}&speed=100"  # speed: game frames an animation frame
STATE = "sixAboard.state()"
# The browser policy a player has: no sound before the first press or key.
PLAYER_FLAGS = ["--autoplay-policy=user-gesture-required"]


def state_where(browser, condition, what, timeout=30):
    """Waits until the page's state satisfies the JavaScript `condition` on `s`; returns the state."""
    return browser.wait_for(f"(() => {{ const s = {STATE}; return s && ({condition}) ? s : null; }})()", timeout, what)


def widget_centre(browser, name, timeout=30):
    r = browser.wait_for(f"sixAboard.widget({name!r})", timeout, f"the widget {name} on show")
    return r["x"] + r["width"] / 2, r["y"] + r["height"] / 2, r


def close_cards(browser, timeout=30):
    """Closes the advert cards that are up, as a player would: Enter, once each card may be closed."""
    deadline = time.monotonic() + timeout
    while browser.evaluate(STATE)["card"]:
        check(time.monotonic() < deadline, f"an advert's card stayed up for {timeout} s")
        browser.key("Enter", "Enter")
        browser.key("Enter", "Enter", down=False)
        browser.pump(0.3)


def finish_level(browser, url):
    """Runs level 1 under the autopilot; the page's last lines: hash, closing line, exit status."""
    browser.open(url + LEVEL_RUN)
    browser.wait_console(r"^six-aboard: exit status", timeout=180)
    lines = browser.console
    end = next(i for i in range(len(lines) - 1, -1, -1) if lines[i].startswith("six-aboard: exit status"))
    check(end >= 2, "the page ended the level without its hash and closing lines:\n  " + "\n  ".join(lines[-10:]))
    return lines[end - 2], lines[end - 1], lines[end]


# ---- the cases ----

def MenuIsDrawn(browser, url, args):
    browser.open(url + "?scene=1")
    browser.wait_console(r"^six-aboard: first frame")
    state_where(browser, "s.screen === 'MENU' && s.frame >= 10", "the menu's tenth frame")
    width, height, rows = browser.screenshot(scale=0.25)
    # Colours to 4 bits a channel: a cleared or single-panel canvas has one or two, the menu many.
    counts = {}
    for row in rows:
        for i in range(0, len(row), 4):
            key = (row[i] >> 4, row[i + 1] >> 4, row[i + 2] >> 4)
            counts[key] = counts.get(key, 0) + 1
    commonest = max(counts.values()) / (width * height)
    if len(counts) < 24 or commonest > 0.85:
        browser.screenshot_png("page-menu.png")
        raise Failure(f"the menu looks blank: {len(counts)} colours, the commonest on {commonest:.0%} of the page "
                      f"(page-menu.png in {os.getcwd()})")


def PlayReachesTheGarage(browser, url, args):
    browser.open(url + "?scene=1")
    state_where(browser, "s.screen === 'MENU'", "the menu")
    x, y, _ = widget_centre(browser, "OnPlay")
    browser.click(x, y)
    state_where(browser, "s.screen === 'TRAIN'", f"the garage after a click on Play at ({x:.0f}, {y:.0f})", timeout=10)


def LevelOneCompletes(browser, url, args):
    hash_line, closing, status = finish_level(browser, url)
    check(status == "six-aboard: exit status 0", f"the page reported {status!r}")
    check("state LEVELCOMPLETE" in closing, f"the level did not end complete: {closing!r}")
    check(hash_line.startswith("hash "), f"no transcript hash before the closing line: {hash_line!r}")


def ReloadKeepsTheCoins(browser, url, args):
    _, closing, _ = finish_level(browser, url)
    check("state LEVELCOMPLETE" in closing, f"the level did not end complete: {closing!r}")
    # The page loaded afresh (its memory gone), in the same profile, at the menu rather than the level again.
    browser.open(url + "?scene=1")
    s = state_where(browser, "s.screen === 'MENU'", "the menu after the reload")
    check(s["coins"] == 1500, f"the store holds {s['coins']} coins after the reload, not the level's 1500")


def TouchMovesTheThrottle(browser, url, args):
    browser.enable_touch()
    browser.open(url + f"?level=1&train=1&seed={SEED}")
    # The throttle shows once the train has left (its HUD is hidden while it departs).
    x, _, r = widget_centre(browser, "SpeedSlider", timeout=60)
    close_cards(browser)
    before = state_where(browser, "s.throttle !== null", "the throttle's value")
    check(before["throttle"] == 0, f"the throttle starts at {before['throttle']}, not 0")
    bottom, top = r["y"] + r["height"] - 4, r["y"] + 4
    browser.touch("touchStart", [(x, bottom, 1)])
    steps = 8
    for k in range(1, steps + 1):
        browser.touch("touchMove", [(x, bottom + (top - bottom) * k / steps, 1)])
        browser.pump(0.03)
    browser.touch("touchEnd", [])
    s = state_where(browser, "s.throttle > 4 && s.throttleBand >= 3", "the throttle pushed up by the touch",
                    timeout=10)
    check(s["throttleBand"] == 4, f"the throttle pushed to the top is in band {s['throttleBand']}, not 4")


def TranscriptMatchesNative(browser, url, args):
    sim = args[0]
    with tempfile.TemporaryDirectory() as work:
        transcript = os.path.join(work, "native.txt")
        out = subprocess.run([sim, "--level", "1", "--train", "1", "--autoplay", "--seed", str(SEED), "--data-dir",
                              os.path.join(work, "data"), "--transcript", transcript],
                             check=True, capture_output=True, text=True).stdout
        with open(transcript) as f:
            want = (f.read().splitlines()[-1], out.splitlines()[-1])
    got_hash, got_closing, status = finish_level(browser, url)
    print(f"native: {want[0]}; {want[1]}\npage:   {got_hash}; {got_closing}")
    check(status == "six-aboard: exit status 0", f"the page reported {status!r}")
    check((got_hash, got_closing) == want, "the page's run differs from the native one")


# ---- fingers, keys and sound on the level's HUD ----
# A page that is not 16:9, so a finger's place goes through the canvas's fit into it.
TOUCH_PAGE = (1000, 600)
CANVAS = (1280.0, 720.0)  # the reference canvas widgets are laid out on, origin bottom-left


def to_css(point, page=TOUCH_PAGE):
    scale = min(page[0] / CANVAS[0], page[1] / CANVAS[1])
    ox, oy = (page[0] - CANVAS[0] * scale) / 2, (page[1] - CANVAS[1] * scale) / 2
    return ox + point[0] * scale, page[1] - (oy + point[1] * scale)


def widgets(browser, timeout=10):
    """name -> {"value": float or None, "rect": (x0, y0, x1, y1) on the canvas, "held": [pointers],
    "reachable": bool}, as the page reports its shown buttons and sliders."""
    start = len(browser.console)
    browser.evaluate("Module._six_aboard_report_widgets()")
    deadline = time.monotonic() + timeout
    while "widgets end" not in browser.console[start:]:
        check(time.monotonic() < deadline, f"the page did not report its widgets within {timeout} s")
        browser.pump(0.02)
    out = {}
    for line in browser.console[start:]:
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


def fingers(browser, kind, points):
    """points: (finger id, canvas point) of the fingers down after the event; for "touchEnd", the ones lifted."""
    browser.touch(kind, [(*to_css(p), i) for i, p in points])


def frames(browser, n=6):
    # A few animation frames of the page, so queued input reaches the world.
    browser.evaluate(f"new Promise(r => {{ let n = {n}; const f = () => (--n ? requestAnimationFrame(f) : r()); "
                     f"requestAnimationFrame(f); }})")


class Checks:
    """Checks that print their verdict and let the case go on; done() fails naming the ones that did not hold."""

    def __init__(self):
        self.failed = []

    def __call__(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if not ok:
            self.failed.append(what)

    def done(self):
        check(not self.failed, "; ".join(self.failed))


# Two seconds of the tapped mix: its figures and its samples as 16-bit PCM in base64.
TAP_REPORT = """(() => {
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
})()"""


def TouchDrivesThrottleAndBrake(browser, url, args):
    """One finger drags the throttle; one holds the brake while another drags the throttle, and the brake
    finger lets go first; the key W moves the throttle a notch; the sound, started by the first press, is
    tapped for two seconds; a blur of the page pauses the level."""
    wav_out = args[1] if len(args) > 1 else None
    ok = Checks()
    browser.send("Emulation.setDeviceMetricsOverride", width=TOUCH_PAGE[0], height=TOUCH_PAGE[1],
                 deviceScaleFactor=1, mobile=False)
    browser.enable_touch()
    browser.open(url + f"?level=1&train=1&seed={SEED}")

    def hud_takes_presses(w):
        return all(w.get(n, {}).get("reachable") for n in ("SpeedSlider", "BrakeButton"))

    # The HUD takes presses once the departure is over.
    deadline, w = time.monotonic() + 120, {}
    while time.monotonic() < deadline and not hud_takes_presses(w):
        browser.pump(0.5)
        if browser.evaluate("typeof Module !== 'undefined' && !!Module._six_aboard_report_widgets"):
            w = widgets(browser)
    if not hud_takes_presses(w):
        ok(False, "the level's throttle and brake take presses")
        ok.done()
    close_cards(browser)
    slider, brake = w["SpeedSlider"], w["BrakeButton"]
    x0, y0, x1, y1 = slider["rect"]
    vertical = (y1 - y0) > (x1 - x0)

    def along(t):
        if vertical:
            return (x0 + x1) / 2, y0 + 1 + (y1 - y0 - 2) * t
        return x0 + 1 + (x1 - x0 - 2) * t, (y0 + y1) / 2

    bx, by = (brake["rect"][0] + brake["rect"][2]) / 2, (brake["rect"][1] + brake["rect"][3]) / 2
    before = slider["value"]
    print(f"throttle {before} in {slider['rect']}, brake at ({bx}, {by})")

    # One finger drags the throttle to three quarters.
    fingers(browser, "touchStart", [(1, along(0.0))])
    frames(browser)
    fingers(browser, "touchMove", [(1, along(0.75))])
    frames(browser)
    moved = widgets(browser)["SpeedSlider"]
    fingers(browser, "touchEnd", [])
    frames(browser)
    ok(moved["value"] > before and moved["held"] == [1],
       f"a touch on the throttle moves it ({before} -> {moved['value']}, held by {moved['held']})")
    dragged = moved["value"]

    # Two fingers: the brake held, the throttle dragged; the brake finger lets go first.
    fingers(browser, "touchStart", [(1, (bx, by))])
    frames(browser)
    fingers(browser, "touchStart", [(1, (bx, by)), (2, along(0.1))])
    frames(browser)
    fingers(browser, "touchMove", [(1, (bx, by)), (2, along(0.3))])
    frames(browser)
    both = widgets(browser)
    ok(both["BrakeButton"]["held"] == [1] and both["SpeedSlider"]["held"] == [2] and
       both["SpeedSlider"]["value"] < dragged,
       f"two fingers hold the brake and drag the throttle at once (brake held by {both['BrakeButton']['held']}, "
       f"throttle {both['SpeedSlider']['value']} held by {both['SpeedSlider']['held']})")
    fingers(browser, "touchEnd", [(1, (bx, by))])
    frames(browser)
    fingers(browser, "touchMove", [(2, along(0.5))])
    frames(browser)
    after = widgets(browser)
    ok(after["BrakeButton"]["held"] == [] and after["SpeedSlider"]["held"] == [2] and
       after["SpeedSlider"]["value"] > both["SpeedSlider"]["value"],
       f"lifting the brake finger leaves the throttle finger dragging (throttle {after['SpeedSlider']['value']} "
       f"held by {after['SpeedSlider']['held']}, brake held by {after['BrakeButton']['held']})")
    fingers(browser, "touchEnd", [])
    frames(browser)
    ok(all(not v["held"] for v in widgets(browser).values()), "every finger up, nothing held")

    # The key W: the throttle one notch up, as in the window.
    start = widgets(browser)["SpeedSlider"]["value"]
    for down in (True, False):
        browser.key("KeyW", "w", down)
        frames(browser, 3)
    end = widgets(browser)["SpeedSlider"]["value"]
    ok(end == math.floor(start) + 1, f"the key W moves the throttle a notch up ({start} -> {end})")

    # The sound: running since the first press; two seconds of it tapped.
    state = browser.evaluate("Module.sixAboardAudio ? Module.sixAboardAudio.context.state : 'none'")
    ok(state == "running", f"the page's sound started on the first press (AudioContext {state})")
    if state == "running":
        browser.evaluate("Module.sixAboardAudio.tap = []; Module.sixAboardAudio.gaps = 0")
        t0 = browser.evaluate("Module.sixAboardAudio.context.currentTime")
        browser.pump(2.0)
        report = browser.evaluate(TAP_REPORT)
        seconds = report["now"] - t0
        print(f"sound: {report['buffers']} buffers, {report['samples']} samples ({report['samples'] / 44100:.2f} s) "
              f"in {seconds:.2f} s of the context's clock at {report['rate']} Hz; rms {report['rms']:.4f}, "
              f"peak {report['peak']:.3f}, queued ahead {report['ahead'] * 1000:.0f} ms, {report['gaps']} gaps")
        # How close to the clock the mix keeps depends on the machine's load (a slow frame leaves a gap), so
        # this asks only that the sound reaches the context; the gaps are printed above.
        ok(report["buffers"] > 0 and report["samples"] > 0.25 * 44100 * seconds and report["rms"] > 0.001,
           "the mix reaches the AudioContext")
        if wav_out:
            with wave.open(wav_out, "wb") as f:
                f.setnchannels(1)
                f.setsampwidth(2)
                f.setframerate(44100)
                f.writeframes(base64.b64decode(report["pcm"]))

    # The page losing the focus pauses the running level, as the window's does.
    browser.evaluate("window.dispatchEvent(new FocusEvent('blur'))")
    frames(browser, 10)
    w = widgets(browser)
    ok(w.get("OnResume", {}).get("reachable", False) and not w.get("SpeedSlider", {}).get("reachable", False),
       "the page losing the focus pauses the level (the pause panel takes the presses)")
    ok.done()


CASES = {f.__name__: f for f in (MenuIsDrawn, PlayReachesTheGarage, LevelOneCompletes, ReloadKeepsTheCoins,
                                 TouchMovesTheThrottle, TouchDrivesThrottleAndBrake, TranscriptMatchesNative)}


def main():
    if len(sys.argv) < 5 or sys.argv[1] not in CASES:
        print(__doc__.strip().splitlines()[-1] + "\ncases: " + ", ".join(CASES))
        return 2
    case, serve, web_dir, rest = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    if case in PENDING and os.environ.get("SIX_ABOARD_WEB_PENDING") != "1":
        print(f"skipped: {case} waits for a feature: {PENDING[case]}")
        return 77
    problem = unmet(web_dir)
    if problem:
        print(problem[1])
        return problem[0]
    try:
        with Server(web_dir, serve) as server, Browser(extra_flags=PLAYER_FLAGS) as browser:
            tab = browser.new_tab()
            try:
                CASES[case](tab, server.url, rest)
            except (Failure, BrowserError):
                print("the page's last console lines:\n  " + "\n  ".join(
                    [line for line in tab.console if not line.startswith("widget")][-20:]))
                raise
    except (Failure, BrowserError) as e:
        print(f"{case} failed: {e}")
        return 1
    print(f"{case} passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
