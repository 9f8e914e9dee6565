"""Headless Chromium driven over its DevTools protocol, with python3's standard library alone.

The browser talks on a pipe (--remote-debugging-pipe: it reads commands on its fd 3 and writes answers
and events on its fd 4, each message JSON ended by a NUL), so no websocket is needed. A Browser holds any
number of pages (Tabs, each a target attached in flat mode); a tab's console lines are kept in order as
they arrive.

    with Server(web_dir) as server, Browser(profile) as browser:
        tab = browser.new_tab(server.url + "?scene=1")
        tab.wait_console(r"six-aboard: first frame")
        state = tab.evaluate("sixAboard.state()")
        png = tab.screenshot()
"""

import base64
import json
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

WIDTH, HEIGHT = 1280, 720
FLAGS = ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         f"--window-size={WIDTH},{HEIGHT}", "--no-first-run", "--no-default-browser-check", "--disable-extensions",
         "--disable-background-networking", "--disable-component-update", "--mute-audio",
         # A page in the background still gets its animation frames, so a test's page keeps running.
         "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
         "--disable-backgrounding-occluded-windows"]
# Animation frames as fast as the page draws them rather than at the display's rate, for frame timings.
UNCAPPED = ["--disable-gpu-vsync", "--disable-frame-rate-limit"]


class BrowserError(Exception):
    pass


def chromium():
    return shutil.which("chromium") or shutil.which("chromium-browser")


class Failure(Exception):
    """A check of a browser test that did not hold."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def unmet(web_dir):
    """None when chromium and the page built in `web_dir` are there; else (exit status, what to print).
    Asked for the web build (SIX_ABOARD_WEB=1, as CI is), a missing browser or page is a fault, not a
    reason to skip."""
    status, verdict = (1, "failed") if os.environ.get("SIX_ABOARD_WEB") == "1" else (77, "skipped")
    if not chromium():
        return status, f"{verdict}: no chromium (scripts/setup web installs it)"
    if not os.path.isfile(os.path.join(web_dir, "six-aboard.js")):
        return status, f"{verdict}: {web_dir} holds no built page (scripts/web build)"
    return None


class Server:
    """scripts/web-serve on a free port of 127.0.0.1, for as long as the with-block lasts."""

    def __init__(self, web_dir, serve_script=None):
        root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        self.serve_script = serve_script or os.path.join(root, "scripts", "web-serve")
        self.web_dir = web_dir

    def __enter__(self):
        self.process = subprocess.Popen([sys.executable, self.serve_script, "0", self.web_dir],
                                        stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().split()
        if not line:
            self.process.kill()
            raise BrowserError(f"{self.serve_script} printed no address")
        self.url = line[-1]
        return self

    def __exit__(self, *exc):
        self.process.kill()
        self.process.wait()


class Browser:
    """One headless Chromium; its pages are Tabs (new_tab). `profile`: a folder kept across browsers (the
    page's IndexedDB lives there); a fresh temporary one, gone with the browser, when None."""

    def __init__(self, profile=None, uncapped=False, extra_flags=()):
        self._own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="six-aboard-profile-")
        self.flags = FLAGS + (UNCAPPED if uncapped else []) + list(extra_flags)
        self._buffer = b""
        self._next_id = 0
        self._tabs = {}  # session: Tab
        self._process = None

    # ---- life ----
    def __enter__(self):
        binary = chromium()
        if not binary:
            raise BrowserError("no chromium (scripts/setup web installs it)")
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        def pipes_on_3_and_4():
            # Through fresh numbers first: either end may itself be 3 or 4.
            read_end, write_end = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)

        self._process = subprocess.Popen(
            [binary, *self.flags, "--remote-debugging-pipe", "--user-data-dir=" + self.profile, "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=None if os.environ.get("CDP_DEBUG") else subprocess.DEVNULL,
            pass_fds=(3, 4), preexec_fn=pipes_on_3_and_4, start_new_session=True)
        os.close(to_browser_r)
        os.close(from_browser_w)
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self._process:
            # Chromium's helpers outlive its main process: end the whole group it was started in alone.
            try:
                os.killpg(self._process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self._process.wait()
            self._process = None
            os.close(self._to_browser)
            os.close(self._from_browser)
        if self._own_profile:
            # A helper of Chromium's may still be writing there for a moment after the group has gone.
            for _ in range(20):
                shutil.rmtree(self.profile, ignore_errors=True)
                if not os.path.exists(self.profile):
                    break
                time.sleep(0.1)

    def new_tab(self, url=None):
        """A page of its own (a target attached in flat mode), opened at `url` when one is given."""
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        tab = self._tabs[session] = Tab(self, target, session)
        for domain in ("Page", "Runtime", "Log"):
            tab.send(domain + ".enable")
        tab.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=False)
        if url:
            tab.open(url)
        return tab

    # ---- the protocol ----
    def call(self, method, **params):
        """A browser-level command; its result."""
        return self._command(method, params, None)

    def _command(self, method, params, session):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._read(time.monotonic() + 60, f"the answer to {method}")
            if answer.get("id") == self._next_id:
                if "error" in answer:
                    raise BrowserError(f"{method}: {answer['error'].get('message')}")
                return answer.get("result", {})
            self._event(answer)

    def _read(self, deadline, awaited):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise BrowserError(f"timed out waiting for {awaited}")
            ready, _, _ = select.select([self._from_browser], [], [], left)
            if ready:
                chunk = os.read(self._from_browser, 1 << 20)
                if not chunk:
                    raise BrowserError(f"chromium closed its pipe while waiting for {awaited}")
                self._buffer += chunk
        raw, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(raw)

    def _event(self, message):
        tab = self._tabs.get(message.get("sessionId"))
        if tab and "method" in message:
            tab._event(message["method"], message.get("params", {}))

    def _next_event(self, deadline, awaited):
        self._event(self._read(deadline, awaited))

    def pump(self, seconds):
        """Takes in the events of every tab for the next `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                self._next_event(deadline, "events")
            except BrowserError:
                if time.monotonic() >= deadline:
                    return
                raise


# Bytes cross the protocol as JSON: a string of one character a byte, which latin-1 turns back into them.
BYTES_AS_TEXT = "((v) => Array.from(new Uint8Array(v), (b) => String.fromCharCode(b)).join(''))"
READ_OBJECT_STORE = """new Promise((resolve, reject) => {
  const open = indexedDB.open(%s);
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result, records = {}, store = %s;
    const tx = db.transaction(store, "readonly");
    const cursor = tx.objectStore(store).openCursor();
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) return;
      records[c.key] = """ + BYTES_AS_TEXT + """(c.value);
      c.continue();
    };
    tx.oncomplete = () => { db.close(); resolve(records); };
    tx.onabort = () => reject(tx.error);
  };
})"""


class Tab:
    """One page of a Browser; its console lines are kept in order as they arrive, from its last load on."""

    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self._session = session
        self.console = []  # every console line of the page, errors and uncaught exceptions included
        self.console_times = {}  # a console call's line number: its time, ms since the epoch
        self._events = []

    def send(self, method, **params):
        """A command to this page; its result."""
        return self.browser._command(method, params, self._session)

    def close(self):
        self.browser._tabs.pop(self._session, None)
        self.browser.call("Target.closeTarget", targetId=self.target)

    def pump(self, seconds):
        self.browser.pump(seconds)

    def _event(self, method, params):
        if method == "Runtime.consoleAPICalled":
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in params["args"]))
            self.console_times[len(self.console) - 1] = params["timestamp"]
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.console.append("exception: " + details.get("exception", {}).get("description", details["text"]))
        elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
            self.console.append("log: " + params["entry"]["text"])
        self._events.append(method)

    def _afresh(self):
        self.console = []
        self.console_times = {}
        self._events = []

    # ---- the page ----
    def open(self, url):
        """Navigates and returns once the document has loaded; the console starts afresh."""
        self._afresh()
        self.send("Page.navigate", url=url)
        self._wait_event("Page.loadEventFired", 60)

    def reload(self):
        self._afresh()
        self.send("Page.reload", ignoreCache=True)
        self._wait_event("Page.loadEventFired", 60)

    def reload_at(self, expression):
        """The value of `expression`, with the page reloaded from within the same task of the page: nothing
        of the page runs between the two, so the value is the page's state as the reload cut it. Returns
        at once; the console starts afresh."""
        self._afresh()
        return self.evaluate(f"(() => {{ const value = ({expression}); location.reload(); return value; }})()")

    def _wait_event(self, method, timeout):
        deadline = time.monotonic() + timeout
        while method not in self._events:
            self.browser._next_event(deadline, method)

    def wait_console(self, pattern, timeout=30):
        """The first console line (from this page's load on) matching the regular expression; a
        BrowserError naming it and showing the last lines when none comes within `timeout` seconds."""
        rx = re.compile(pattern)
        deadline, seen = time.monotonic() + timeout, 0
        while True:
            for line in self.console[seen:]:
                if rx.search(line):
                    return line
            seen = len(self.console)
            try:
                self.browser._next_event(deadline, "console")
            except BrowserError:
                raise BrowserError(f"no console line matching {pattern!r} within {timeout} s; the last ones:\n  "
                                   + "\n  ".join(self.console[-12:])) from None

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression (awaited when it is a promise), as JSON makes it."""
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True,
                           timeout=timeout * 1000)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise BrowserError(f"{expression}: " + details.get("exception", {}).get("description", details["text"]))
        return result["result"].get("value")

    def bytes_of(self, expression):
        """The bytes of a JavaScript expression giving a typed array or an ArrayBuffer (or a promise of one)."""
        return self.evaluate(f"(async () => {BYTES_AS_TEXT}(await ({expression})))()").encode("latin-1")

    def indexeddb(self, database, store):
        """Every record of an IndexedDB object store of the page's origin, {key: bytes}, read in one
        transaction; each value must be bytes (a typed array or an ArrayBuffer)."""
        records = self.evaluate(READ_OBJECT_STORE % (json.dumps(database), json.dumps(store)))
        return {key: text.encode("latin-1") for key, text in records.items()}

    def wait_for(self, expression, timeout=30, what=None, poll=0.05):
        """Evaluates `expression` until it is truthy and returns that value; a BrowserError naming
        `what` (or the expression) and its last value otherwise."""
        deadline, value = time.monotonic() + timeout, None
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
            except BrowserError as e:
                value = str(e)
            else:
                if value:
                    return value
            self.pump(poll)
        raise BrowserError(f"timed out after {timeout} s waiting for {what or expression}; last: {value!r}; "
                           "console:\n  " + "\n  ".join(self.console[-12:]))

    def screenshot(self, scale=1.0):
        """The page as (width, height, rows of RGBA bytes); `scale` shrinks it."""
        clip = {"x": 0, "y": 0, "width": WIDTH, "height": HEIGHT, "scale": scale}
        data = base64.b64decode(self.send("Page.captureScreenshot", format="png", clip=clip)["data"])
        return decode_png(data)

    def screenshot_png(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.send("Page.captureScreenshot", format="png")["data"]))

    # ---- hands ----
    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left" if kind != "mouseMoved" else "none",
                      buttons=1 if kind == "mousePressed" else 0, clickCount=1)

    def touch(self, kind, points):
        """kind: "touchStart", "touchMove", "touchEnd" or "touchCancel"; points: (x, y, id) of the fingers
        down after a start or a move, of the fingers lifted by an end (none for the end of the last one)."""
        self.send("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for x, y, i in points])

    def enable_touch(self, points=5):
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=points)

    def key(self, code, key, down=True):
        self.send("Input.dispatchKeyEvent", type="keyDown" if down else "keyUp", code=code, key=key)


def decode_png(data):
    """(width, height, rows) of an 8-bit RGB or RGBA PNG, rows as RGBA bytes; what Chromium writes."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise BrowserError("the screenshot is not a PNG")
    pos, idat, width = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise BrowserError(f"unexpected PNG format: depth {depth}, colour type {colour}, interlace {interlace}")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b, c = previous[i], previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        rows.append(bytes(line) if channels == 4 else bytes(
            b for i in range(0, stride, 3) for b in (*line[i:i + 3], 255)))
    return width, height, rows
