#!/usr/bin/env python3
"""The page's saved progress in headless Chromium: it survives a reload, survives reloads in the middle of
writes, and a second tab does not open it.

1. Level 1 under the autopilot pays its reward; after a reload the store in IndexedDB holds 1500 coins,
   and playing the level again starts from them (3000).
2. The page with ?churn=1 writes and saves a new value every frame; it is reloaded at random moments, many
   times. Each load must find a whole store (no damage named in the console) holding at least what the
   browser had confirmed before the reload, and never less than the load before.
3. A second tab of the page, while the first one is open, says so on the page and in the console and does
   not load the store; once the first tab is closed it starts.
4. A damaged store record is named in the console, the backup record is loaded, and the damaged bytes are
   kept in IndexedDB under a set-aside name.

Drives Chromium over the DevTools protocol on a pipe (--remote-debugging-pipe), with the standard library
only. Exits 0 when all hold, 77 (skipped) without chromium or the built page, 1 otherwise.

Usage: store_browser.py SERVE_SCRIPT WEB_DIR [RELOADS]
"""

import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import zlib

STEP_TIMEOUT = 120


class Browser:
    """Chromium with one DevTools connection on a pipe: commands on fd 3, answers and events on fd 4."""

    def __init__(self, profile):
        to_browser, self._to_browser = os.pipe()
        self._from_browser, from_browser = os.pipe()
        # Above 4, so that placing them at 3 and 4 in the child cannot clobber one with the other.
        a, b = (os.dup2(fd, 10 + i) for i, fd in enumerate((to_browser, from_browser)))
        os.close(to_browser)
        os.close(from_browser)

        def place():
            os.dup2(a, 3)
            os.dup2(b, 4)

        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
             "--no-first-run", "--user-data-dir=" + profile, "--remote-debugging-pipe", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(3, 4),
            preexec_fn=place, start_new_session=True)
        os.close(a)
        os.close(b)
        self._next = 0
        self._answers = {}
        self.events = []  # (session, method, params), in arrival order
        self._changed = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        buffer = b""
        while True:
            chunk = os.read(self._from_browser, 65536)
            if not chunk:
                break
            buffer += chunk
            *messages, buffer = buffer.split(b"\0")
            with self._changed:
                for raw in messages:
                    message = json.loads(raw)
                    if "id" in message:
                        self._answers[message["id"]] = message
                    else:
                        self.events.append((message.get("sessionId"), message["method"], message.get("params", {})))
                self._changed.notify_all()

    def send(self, method, params=None, session=None, timeout=30):
        with self._changed:
            self._next += 1
            ident = self._next
        message = {"id": ident, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        with self._changed:
            if not self._changed.wait_for(lambda: ident in self._answers, timeout):
                raise TimeoutError(f"no answer to {method}")
            answer = self._answers.pop(ident)
        if "error" in answer:
            raise RuntimeError(f"{method}: {answer['error']}")
        return answer["result"]

    def wait(self, predicate, timeout):
        """Waits until predicate(events) is true; returns its value, or None on timeout."""
        with self._changed:
            return self._changed.wait_for(lambda: predicate(self.events), timeout)

    def close(self):
        # Chromium's helper processes outlive its main one: end its whole process group.
        os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()


class Tab:
    def __init__(self, browser, url):
        self.browser = browser
        self.target = browser.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = browser.send("Target.attachToTarget", {"targetId": self.target, "flatten": True})["sessionId"]
        browser.send("Runtime.enable", session=self.session)
        browser.send("Page.enable", session=self.session)
        self.navigate(url)

    def navigate(self, url):
        self.mark = len(self.browser.events)
        self.browser.send("Page.navigate", {"url": url}, session=self.session)

    def lines(self):
        """Console lines since the last navigation or reload."""
        out = []
        for session, method, params in self.browser.events[self.mark:]:
            if session != self.session:
                continue
            if method == "Runtime.consoleAPICalled":
                out.append(" ".join(str(a.get("value", a.get("description", ""))) for a in params["args"]))
            elif method == "Runtime.exceptionThrown":
                out.append("exception: " + params["exceptionDetails"].get("text", ""))
        return out

    def wait_line(self, pattern, timeout=STEP_TIMEOUT):
        found = self.browser.wait(lambda _: next((l for l in self.lines() if re.search(pattern, l)), None), timeout)
        if found is None:
            raise AssertionError(f"no console line like {pattern!r}; the last ones:\n  " +
                                 "\n  ".join(self.lines()[-12:]))
        return found

    def evaluate(self, expression):
        result = self.browser.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                         "returnByValue": True}, session=self.session)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def reload_now(self):
        """Reloads from inside the page's own task: returns sixAboardStore's generations at that moment."""
        self.mark = len(self.browser.events)
        return self.evaluate("(() => { const s = sixAboardStore; location.reload(); "
                             "return {confirmed: s.confirmed, started: s.started}; })()")

    def close(self):
        self.browser.send("Target.closeTarget", {"targetId": self.target})


# The records of the page's database, each as a byte string in latin-1.
READ_DATABASE = """new Promise((resolve, reject) => {
  const open = indexedDB.open("six-aboard");
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result, files = {};
    const tx = db.transaction("files", "readonly");
    const cursor = tx.objectStore("files").openCursor();
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) return;
      files[c.key] = Array.from(c.value, (b) => String.fromCharCode(b)).join("");
      c.continue();
    };
    tx.oncomplete = () => { db.close(); resolve(files); };
    tx.onabort = () => reject(tx.error);
  };
})"""


def parse_store(text):
    """The integers of a store file, after checking it is whole (magic, length, checksum); else raises."""
    data = text.encode("latin-1")
    m = re.match(rb"six-aboard-prefs 1\ngeneration (\d+)\nlength (\d+)\n", data)
    if not m:
        raise ValueError("no store header")
    body_end = m.end() + int(m.group(2))
    tail = re.fullmatch(rb"crc32 ([0-9a-f]{8})\n", data[body_end:])
    if not tail or int(tail.group(1), 16) != zlib.crc32(data[:body_end]):
        raise ValueError("bad length or checksum")
    values = {k.decode(): int(v) for k, v in re.findall(rb'^int "([^"\\]*)" (-?\d+)$', data[m.end():body_end], re.M)}
    return int(m.group(1)), values


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def no_damage(tab, complaints=r"damaged|not starting|could not save|not saved|exception"):
    bad = [l for l in tab.lines() if re.search(complaints, l)]
    check(not bad, "the page complained:\n  " + "\n  ".join(bad))


def level_reward_survives_reload(browser, page):
    tab = Tab(browser, page + "?level=1&train=1&autoplay&seed=7&speed=100")
    tab.wait_line(r"^six-aboard: exit status 0$")
    tab.navigate(page)
    tab.wait_line(r'^store: IndexedDB "six-aboard" gave .*prefs\.txt')
    no_damage(tab)
    generation, values = parse_store(tab.evaluate(READ_DATABASE)["prefs.txt"])
    check(values.get("totalscore") == 1500 and values.get("totalgems") == 50,
          f"after one level and a reload the store holds {values}")
    tab.navigate(page + "?level=1&train=1&autoplay&seed=7&speed=100")
    tab.wait_line(r"^six-aboard: exit status 0$")
    no_damage(tab)
    generation, values = parse_store(tab.evaluate(READ_DATABASE)["prefs.txt"])
    check(values.get("totalscore") == 3000, f"the second run did not start from the saved coins: {values}")
    print(f"level 1 twice: {values['totalscore']} coins, {values['totalgems']} gems in IndexedDB "
          f"(generation {generation})")
    tab.close()


def reloads_during_writes(browser, page, reloads):
    rng = random.Random(7)
    tab = Tab(browser, page + "?churn=1")
    loaded = tab.wait_line(r'^store: IndexedDB "six-aboard"')
    floor_generation, floor_churn, mid_write = -1, 0, 0
    for attempt in range(reloads):
        time.sleep(rng.uniform(0.05, 0.8))
        at = tab.reload_now()
        mid_write += at["started"] > at["confirmed"]
        loaded = tab.wait_line(r'^store: IndexedDB "six-aboard"')
        no_damage(tab)
        m = re.search(r"\(generation (\d+)\)", loaded)
        generation = int(m.group(1)) if m else -1
        check(generation >= at["confirmed"],
              f"reload {attempt}: loaded generation {generation}, but {at['confirmed']} had been confirmed")
        # What the game loaded, before it writes again: the store file in the page's folder.
        text = tab.evaluate("new TextDecoder('latin1').decode(FS.readFile('/store/prefs.txt'))")
        churn = parse_store(text)[1].get("churn", 0)
        check(churn >= floor_churn, f"reload {attempt}: the saved value went back from {floor_churn} to {churn}")
        floor_generation, floor_churn = generation, churn
    tab.wait_line(r'^store: IndexedDB "six-aboard"')
    print(f"{reloads} reloads while writing ({mid_write} with a copy on its way): every load whole, "
          f"last generation {floor_generation}, value {floor_churn}")
    return tab


def second_tab_is_refused(browser, page, first):
    second = Tab(browser, page)
    second.wait_line(r"already open in another tab|in use by another tab")
    notice = second.evaluate("(document.getElementById('store-notice') || {}).textContent || ''")
    check("already open in another tab" in notice, f"the page shows no notice: {notice!r}")
    time.sleep(1.0)
    check(not any(l.startswith("store: IndexedDB") for l in second.lines()), "the second tab loaded the store")
    first.close()
    second.wait_line(r'^store: IndexedDB "six-aboard" gave', 30)
    gone = second.evaluate("document.getElementById('store-notice') === null")
    check(gone, "the notice stayed after the second tab started")
    no_damage(second, r"damaged|could not save|exception")
    print(f"second tab: \"{notice}\"; it started once the first was closed")
    return second


# Changes one digit in the body of the store record, holding the store's lock so that no tab of the game
# writes meanwhile; returns the damaged record.
DAMAGE_RECORD = """navigator.locks.request("six-aboard-store", () => new Promise((resolve, reject) => {
  const open = indexedDB.open("six-aboard");
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const tx = db.transaction("files", "readwrite");
    const files = tx.objectStore("files");
    const get = files.get("prefs.txt");
    let damaged = "";
    get.onsuccess = () => {
      const bytes = new Uint8Array(get.result);
      const at = new TextDecoder("latin1").decode(bytes).indexOf('"churn" ') + 8;
      bytes[at] = bytes[at] === 57 ? 56 : bytes[at] + 1;
      damaged = Array.from(bytes, (b) => String.fromCharCode(b)).join("");
      files.put(bytes, "prefs.txt");
    };
    tx.oncomplete = () => { db.close(); resolve(damaged); };
    tx.onabort = () => reject(tx.error);
  };
}))"""


def damaged_record_is_set_aside(browser, page, running):
    running.close()
    tab = Tab(browser, page.rsplit("/", 1)[0] + "/no-such-page")  # the page's origin, without the game
    time.sleep(0.5)
    before = tab.evaluate(READ_DATABASE)
    check("prefs.txt.bak" in before, f"no backup record to fall back on: {sorted(before)}")
    damaged = tab.evaluate(DAMAGE_RECORD)
    tab.navigate(page + "?churn=1")
    line = tab.wait_line(r"prefs\.txt is damaged")
    check("moved it aside to /store/prefs.txt.corrupt-1" in line, f"the damage is not set aside: {line}")
    tab.wait_line(r"loaded the backup /store/prefs\.txt\.bak")
    deadline = time.monotonic() + 20  # it goes to IndexedDB with the first save after the start
    while tab.evaluate(READ_DATABASE).get("prefs.txt.corrupt-1") != damaged:
        check(time.monotonic() < deadline, "the damaged record was not kept in IndexedDB under prefs.txt.corrupt-1")
        time.sleep(0.1)
    _, values = parse_store(tab.evaluate(READ_DATABASE)["prefs.txt"])
    _, backup = parse_store(before["prefs.txt.bak"])
    check(values.get("totalscore") == 3000 and values.get("churn", 0) >= backup.get("churn", 0),
          f"the progress after the damage is not the backup's: {values}")
    print(f"damaged record: \"{line}\"; kept as prefs.txt.corrupt-1, progress from the backup")


def main():
    serve, web_dir = sys.argv[1:3]
    reloads = int(sys.argv[3]) if len(sys.argv) > 3 else 25
    if not shutil.which("chromium"):
        print("skipped: no chromium (scripts/setup web installs it)")
        return 77
    if not os.path.isfile(os.path.join(web_dir, "six-aboard.js")):
        print(f"skipped: {web_dir} holds no built page (scripts/web build)")
        return 77
    server = subprocess.Popen([sys.executable, serve, "0", web_dir], stdout=subprocess.PIPE, text=True)
    browser = None
    # A helper of Chromium's may still be letting go of the profile when the folder goes.
    with tempfile.TemporaryDirectory(ignore_cleanup_errors=True) as work:
        try:
            page = server.stdout.readline().split()[-1]
            browser = Browser(os.path.join(work, "profile"))
            level_reward_survives_reload(browser, page)
            churning = reloads_during_writes(browser, page, reloads)
            second = second_tab_is_refused(browser, page, churning)
            damaged_record_is_set_aside(browser, page, second)
        except (AssertionError, TimeoutError, RuntimeError, ValueError) as e:
            print(f"FAILED: {e}")
            return 1
        finally:
            if browser:
                browser.close()
            server.kill()
            server.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
