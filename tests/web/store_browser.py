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

Exits 0 when all hold, 1 otherwise, and 77 (skipped) without chromium or the built page unless
SIX_ABOARD_WEB=1 asked for them.

Usage: store_browser.py SERVE_SCRIPT WEB_DIR [RELOADS]
"""

import os
import random
import re
import sys
import time
import zlib

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, BrowserError, Failure, Server, check, unmet  # noqa: E402

STEP_TIMEOUT = 120
# The store's generations as a reload cuts the page: the last the browser confirmed, the last begun.
RELOAD_EXPRESSION = "{confirmed: sixAboardStore.confirmed, started: sixAboardStore.started}"
# The store file the game loads: the main one, or the backup when a reload caught the game between its two
# renames (main to backup, new to main).
LOADED_STORE = ("FS.readFile(FS.analyzePath('/store/prefs.txt').exists ? '/store/prefs.txt' "
                ": '/store/prefs.txt.bak')")


def records(tab):
    """The page's files in IndexedDB, {name: bytes}."""
    return tab.indexeddb("six-aboard", "files")


def parse_store(data):
    """The integers of a store file, after checking it is whole (magic, length, checksum); else raises."""
    m = re.match(rb"six-aboard-prefs 1\ngeneration (\d+)\nlength (\d+)\n", data)
    if not m:
        raise ValueError("no store header")
    body_end = m.end() + int(m.group(2))
    tail = re.fullmatch(rb"crc32 ([0-9a-f]{8})\n", data[body_end:])
    if not tail or int(tail.group(1), 16) != zlib.crc32(data[:body_end]):
        raise ValueError("bad length or checksum")
    values = {k.decode(): int(v) for k, v in re.findall(rb'^int "([^"\\]*)" (-?\d+)$', data[m.end():body_end], re.M)}
    return int(m.group(1)), values


def no_damage(tab, complaints=r"damaged|not starting|could not save|not saved|exception"):
    bad = [l for l in tab.console if re.search(complaints, l)]
    check(not bad, "the page complained:\n  " + "\n  ".join(bad))


def level_reward_survives_reload(browser, page):
    tab = browser.new_tab(page + "?level=1&train=1&autoplay&seed=7&speed=100")
    tab.wait_console(r"^six-aboard: exit status 0$", STEP_TIMEOUT)
    tab.open(page)
    tab.wait_console(r'^store: IndexedDB "six-aboard" gave .*prefs\.txt', STEP_TIMEOUT)
    no_damage(tab)
    generation, values = parse_store(records(tab)["prefs.txt"])
    check(values.get("totalscore") == 1500 and values.get("totalgems") == 50,
          f"after one level and a reload the store holds {values}")
    tab.open(page + "?level=1&train=1&autoplay&seed=7&speed=100")
    tab.wait_console(r"^six-aboard: exit status 0$", STEP_TIMEOUT)
    no_damage(tab)
    generation, values = parse_store(records(tab)["prefs.txt"])
    check(values.get("totalscore") == 3000, f"the second run did not start from the saved coins: {values}")
    print(f"level 1 twice: {values['totalscore']} coins, {values['totalgems']} gems in IndexedDB "
          f"(generation {generation})")
    tab.close()


def reloads_during_writes(browser, page, reloads):
    rng = random.Random(7)
    tab = browser.new_tab(page + "?churn=1")
    loaded = tab.wait_console(r'^store: IndexedDB "six-aboard"', STEP_TIMEOUT)
    floor_generation, floor_churn, mid_write = -1, 0, 0
    for attempt in range(reloads):
        tab.pump(rng.uniform(0.05, 0.8))
        at = tab.reload_at(RELOAD_EXPRESSION)
        mid_write += at["started"] > at["confirmed"]
        loaded = tab.wait_console(r'^store: IndexedDB "six-aboard"', STEP_TIMEOUT)
        no_damage(tab)
        m = re.search(r"\(generation (\d+)\)", loaded)
        generation = int(m.group(1)) if m else -1
        check(generation >= at["confirmed"],
              f"reload {attempt}: loaded generation {generation}, but {at['confirmed']} had been confirmed "
              f"(the page said: {loaded!r})")
        # What the game loaded, before it writes again: the store file in the page's folder.
        churn = parse_store(tab.bytes_of(LOADED_STORE))[1].get("churn", 0)
        check(churn >= floor_churn, f"reload {attempt}: the saved value went back from {floor_churn} to {churn}")
        floor_generation, floor_churn = generation, churn
    tab.wait_console(r'^store: IndexedDB "six-aboard"', STEP_TIMEOUT)
    print(f"{reloads} reloads while writing ({mid_write} with a copy on its way): every load whole, "
          f"last generation {floor_generation}, value {floor_churn}")
    return tab


def second_tab_is_refused(browser, page, first):
    second = browser.new_tab(page)
    second.wait_console(r"already open in another tab|in use by another tab", STEP_TIMEOUT)
    notice = second.evaluate("(document.getElementById('store-notice') || {}).textContent || ''")
    check("already open in another tab" in notice, f"the page shows no notice: {notice!r}")
    second.pump(1.0)
    check(not any(l.startswith("store: IndexedDB") for l in second.console), "the second tab loaded the store")
    first.close()
    second.wait_console(r'^store: IndexedDB "six-aboard" gave', 30)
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
    let bytes = null;
    get.onsuccess = () => {
      bytes = new Uint8Array(get.result);
      const at = new TextDecoder("latin1").decode(bytes).indexOf('"churn" ') + 8;
      bytes[at] = bytes[at] === 57 ? 56 : bytes[at] + 1;
      files.put(bytes, "prefs.txt");
    };
    tx.oncomplete = () => { db.close(); resolve(bytes); };
    tx.onabort = () => reject(tx.error);
  };
}))"""


def damaged_record_is_set_aside(browser, page, running):
    running.close()
    tab = browser.new_tab(page.rsplit("/", 1)[0] + "/no-such-page")  # the page's origin, without the game
    tab.pump(0.5)
    before = records(tab)
    check("prefs.txt.bak" in before, f"no backup record to fall back on: {sorted(before)}")
    damaged = tab.bytes_of(DAMAGE_RECORD)
    tab.open(page + "?churn=1")
    line = tab.wait_console(r"prefs\.txt is damaged", STEP_TIMEOUT)
    check("moved it aside to /store/prefs.txt.corrupt-1" in line, f"the damage is not set aside: {line}")
    tab.wait_console(r"loaded the backup /store/prefs\.txt\.bak", STEP_TIMEOUT)
    deadline = time.monotonic() + 20  # it goes to IndexedDB with the first save after the start
    while records(tab).get("prefs.txt.corrupt-1") != damaged:
        check(time.monotonic() < deadline, "the damaged record was not kept in IndexedDB under prefs.txt.corrupt-1")
        tab.pump(0.1)
    _, values = parse_store(records(tab)["prefs.txt"])
    _, backup = parse_store(before["prefs.txt.bak"])
    check(values.get("totalscore") == 3000 and values.get("churn", 0) >= backup.get("churn", 0),
          f"the progress after the damage is not the backup's: {values}")
    print(f"damaged record: \"{line}\"; kept as prefs.txt.corrupt-1, progress from the backup")


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip().splitlines()[-1])
        return 2
    serve, web_dir = sys.argv[1:3]
    reloads = int(sys.argv[3]) if len(sys.argv) > 3 else 25
    problem = unmet(web_dir)
    if problem:
        print(problem[1])
        return problem[0]
    try:
        # One profile all through: the store must outlast every tab and reload.
        with Server(web_dir, serve) as server, Browser() as browser:
            page = server.url
            level_reward_survives_reload(browser, page)
            churning = reloads_during_writes(browser, page, reloads)
            second = second_tab_is_refused(browser, page, churning)
            damaged_record_is_set_aside(browser, page, second)
    except (Failure, BrowserError, ValueError) as e:
        print(f"FAILED: {e}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
