#!/usr/bin/env python3
"""A level under the autopilot in the page, in headless Chromium, against the native runner.

The page's console must end with the same transcript hash and the same closing line as
six-aboard-sim with the same level, train and seed. Chromium writes the console to its standard error
(--enable-logging=stderr), which is all this reads. Exits 0 when they match, 77 (skipped) without chromium
or the built page, 1 otherwise.

Usage: browser_run.py SERVE_SCRIPT WEB_DIR NATIVE_SIM LEVEL TRAIN SEED
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CONSOLE = re.compile(r':CONSOLE[^\]]*\] "(.*)", source: ')
TIMEOUT = 180


def native_run(sim, level, train, seed, work):
    transcript = os.path.join(work, "native.txt")
    out = subprocess.run([sim, "--level", level, "--train", train, "--autoplay", "--seed", seed, "--data-dir",
                          os.path.join(work, "native"), "--transcript", transcript],
                         check=True, capture_output=True, text=True).stdout
    with open(transcript) as f:
        hash_line = f.read().splitlines()[-1]
    return hash_line, out.splitlines()[-1]


def page_run(serve, web_dir, level, train, seed, work):
    server = subprocess.Popen([sys.executable, serve, "0", web_dir], stdout=subprocess.PIPE, text=True)
    browser = None
    try:
        url = server.stdout.readline().split()[-1]
        # speed: frames per animation frame, so the run takes seconds instead of the level's real time.
        page = f"{url}?level={level}&train={train}&autoplay&seed={seed}&speed=100"
        browser = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
             "--no-first-run", "--user-data-dir=" + os.path.join(work, "profile"), "--enable-logging=stderr",
             "--v=0", page],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace", start_new_session=True)
        lines, started = [], time.monotonic()
        for raw in browser.stderr:
            m = CONSOLE.search(raw)
            if m:
                lines.append(m.group(1))
                if lines[-1].startswith("six-aboard: exit status"):
                    break
            if time.monotonic() - started > TIMEOUT:
                break
        return lines, time.monotonic() - started
    finally:
        # Chromium's helper processes outlive its main one: end its whole process group, which it was
        # started in alone.
        if browser:
            os.killpg(browser.pid, signal.SIGKILL)
            browser.wait()
        server.kill()
        server.wait()


def main():
    serve, web_dir, sim, level, train, seed = sys.argv[1:7]
    if not shutil.which("chromium"):
        print("skipped: no chromium (scripts/setup web installs it)")
        return 77
    if not os.path.isfile(os.path.join(web_dir, "six-aboard.js")):
        print(f"skipped: {web_dir} holds no built page (scripts/web build)")
        return 77
    # A helper of Chromium's may still be letting go of the profile when the folder goes.
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as work:
        want_hash, want_closing = native_run(sim, level, train, seed, work)
        lines, seconds = page_run(serve, web_dir, level, train, seed, work)
    print(f"native: {want_hash}; {want_closing}")
    if len(lines) < 3 or lines[-1] != "six-aboard: exit status 0":
        print(f"the page did not finish the level in {seconds:.1f} s; its last console lines:")
        print("\n".join(lines[-10:]))
        return 1
    got_hash, got_closing = lines[-3], lines[-2]
    print(f"page:   {got_hash}; {got_closing} ({seconds:.1f} s in the browser)")
    return 0 if (got_hash, got_closing) == (want_hash, want_closing) else 1


if __name__ == "__main__":
    sys.exit(main())
