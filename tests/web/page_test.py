#!/usr/bin/env python3
"""The game's page in headless Chromium, one case a run, as a player would use it.

The cases wait on the game's own facts: the console lines the page prints and its query hook
(window.sixAboard.state() and .widget(name), see src/web/PageQuery.h), not on pixel guesses, except
where the picture itself is the point.

Exits 0 when the case passes, 1 when it fails (saying what it waited for and the page's last console
lines), 77 (skipped) without chromium or the built page (unless SIX_ABOARD_WEB=1 asked for them), and for
a case in PENDING, whose feature is not in the page yet (SIX_ABOARD_WEB_PENDING=1 runs those too).

Usage: page_test.py CASE SERVE_SCRIPT WEB_DIR NATIVE_SIM
"""

import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, BrowserError, Failure, Server, check, unmet  # noqa: E402

# Case: why it cannot pass yet. Empty this as the features land.
PENDING = {
}

SEED = 7
LEVEL_RUN = f"?level=1&train=1&autoplay=1&seed={SEED}&speed=100"  # speed: game frames an animation frame
STATE = "sixAboard.state()"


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


CASES = {f.__name__: f for f in (MenuIsDrawn, PlayReachesTheGarage, LevelOneCompletes, ReloadKeepsTheCoins,
                                 TouchMovesTheThrottle, TranscriptMatchesNative)}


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
        with Server(web_dir, serve) as server, Browser() as browser:
            CASES[case](browser.new_tab(), server.url, rest)
    except (Failure, BrowserError) as e:
        print(f"{case} failed: {e}")
        return 1
    print(f"{case} passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
