// The saved progress in the page: the store's folder lives in the page's memory (/store), and its files
// are kept in IndexedDB, one record a file. Before the game starts, this tab takes the store's lock (one
// tab at a time, as one process at a time on the desktop) and puts the records back into the folder, so
// the game reads and checks them as it reads its files on the desktop. After each save the game asks
// for the whole folder to be copied back in one transaction: the browser commits all of it or none, so a
// reload or a closed tab in the middle leaves the previous copy whole.
var sixAboardStore = {
  folder: "/store",  // kStore in six_aboard_web.cpp
  database: "six-aboard",
  objects: "files",
  lock: "six-aboard-store",
  names: /^prefs\.txt(\.[A-Za-z0-9-]+)*$/,  // what the store's folder can hold; other records are left alone
  db: null,
  done: [],        // copies settled and not yet taken by the game: {sequence, error}
  loaded: -1,      // generation of the store file loaded at start (-1: none)
  started: -1,     // generation of the store file in the newest copy asked for
  confirmed: -1,   // generation of the store file in the newest confirmed copy
};

function sixAboardStoreGeneration(bytes) {
  const head = new TextDecoder("latin1").decode(bytes.subarray(0, 80));
  const m = /^six-aboard-prefs \d+\ngeneration (\d+)\n/.exec(head);
  return m ? Number(m[1]) : -1;
}

function sixAboardStoreNotice(text) {
  let notice = document.getElementById("store-notice");
  if (!text) {
    if (notice) notice.remove();
    return;
  }
  if (!notice) {
    notice = document.createElement("div");
    notice.id = "store-notice";
    notice.setAttribute("role", "alert");
    notice.style.cssText = "position:fixed;left:10%;right:10%;top:40%;padding:1.2em;background:#223;color:#fff;" +
        "font:20px sans-serif;text-align:center;border-radius:12px;";
    document.body.appendChild(notice);
  }
  notice.textContent = text;
}

// The folder's files (the lock and unfinished temporary files stay behind), as {name: bytes}.
function sixAboardStoreFiles() {
  const s = sixAboardStore, files = {};
  for (const name of FS.readdir(s.folder)) {
    if (name === "." || name === ".." || name.endsWith(".lock") || name.includes(".tmp-")) continue;
    const path = s.folder + "/" + name;
    if (FS.isFile(FS.stat(path).mode)) files[name] = FS.readFile(path);
  }
  return files;
}

// Called by the game (IndexedDbMirror) after write `sequence` landed in the folder.
function sixAboardStoreCopy(sequence) {
  const s = sixAboardStore;
  const fail = (error) => s.done.push({sequence, error: String(error || "the transaction was aborted")});
  try {
    const files = sixAboardStoreFiles();
    const generation = files["prefs.txt"] ? sixAboardStoreGeneration(files["prefs.txt"]) : -1;
    // strict: complete only once the browser has the data on disk, not just in its cache.
    const tx = s.db.transaction(s.objects, "readwrite", {durability: "strict"});
    const objects = tx.objectStore(s.objects);
    for (const name in files) objects.put(files[name], name);
    const keys = objects.getAllKeys();
    keys.onsuccess = () => {
      for (const key of keys.result)
        if (typeof key === "string" && s.names.test(key) && !(key in files)) objects.delete(key);
    };
    tx.oncomplete = () => {
      s.confirmed = Math.max(s.confirmed, generation);
      s.done.push({sequence, error: ""});
    };
    tx.onabort = () => fail(tx.error && tx.error.name + ": " + tx.error.message);
    s.started = Math.max(s.started, generation);
  } catch (e) {
    fail(e.name + ": " + e.message);
  }
}

function sixAboardStoreTake() {
  return sixAboardStore.done.shift();
}

// One tab at a time: the lock is held for the tab's life and let go by the browser when the tab goes.
// A tab being reloaded may still hold it for a moment, so wait a little before saying the store is busy.
function sixAboardStoreLock() {
  const s = sixAboardStore;
  return new Promise((resolve, reject) => {
    if (!navigator.locks) {
      reject(new Error("this browser cannot keep a second tab from writing (no Web Locks; the page must " +
                       "come from https or localhost)"));
      return;
    }
    const hold = () => { resolve(); return new Promise(() => {}); };
    const quiet = new AbortController();
    const timer = setTimeout(() => quiet.abort(), 1500);
    navigator.locks.request(s.lock, {signal: quiet.signal}, () => { clearTimeout(timer); return hold(); })
      .catch((e) => {
        if (e.name !== "AbortError") { reject(e); return; }
        const text = "Six Aboard is already open in another tab. Close it there to play here: this tab " +
            "starts by itself once the other one is closed.";
        console.error("six-aboard: not starting: the saved progress is in use by another tab (lock \"" + s.lock +
                      "\"); " + "waiting for it to close");
        sixAboardStoreNotice(text);
        navigator.locks.request(s.lock, () => { sixAboardStoreNotice(""); return hold(); }).catch(reject);
      });
  });
}

function sixAboardStoreOpen() {
  const s = sixAboardStore;
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(s.database, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(s.objects);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error("the database is held open by an older page"));
  });
}

function sixAboardStoreReadAll(db) {
  const s = sixAboardStore;
  return new Promise((resolve, reject) => {
    const tx = db.transaction(s.objects, "readonly");
    const objects = tx.objectStore(s.objects);
    const files = {};
    const cursor = objects.openCursor();
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) return;
      files[c.key] = c.value;
      c.continue();
    };
    tx.oncomplete = () => resolve(files);
    tx.onabort = () => reject(tx.error);
  });
}

function sixAboardStoreLoad() {
  const s = sixAboardStore;
  addRunDependency("six-aboard-store");
  sixAboardStoreLock()
    .then(sixAboardStoreOpen)
    .then((db) => {
      s.db = db;
      // Best effort: asks the browser not to clear the site's data when it runs short of space.
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
      db.onversionchange = () => db.close();
      return sixAboardStoreReadAll(db);
    })
    .then((files) => {
      FS.mkdir(s.folder);
      const names = [];
      for (const name in files) {
        const value = files[name];
        if (!s.names.test(name)) continue;
        // A record that is not bytes (edited by hand, say) goes to the folder as text, so the game's
        // reader judges it, names it and sets it aside like any damaged file, and nothing is dropped.
        const bytes = value instanceof Uint8Array ? value
            : value instanceof ArrayBuffer ? new Uint8Array(value)
            : new TextEncoder().encode(typeof value === "string" ? value : JSON.stringify(value) || String(value));
        FS.writeFile(s.folder + "/" + name, bytes);
        names.push(name);
      }
      // A copy taken while the game was between its two renames holds only the backup, which is then the
      // newest whole store and the one the game loads.
      const main = ["prefs.txt", "prefs.txt.bak"].find((name) => names.includes(name));
      if (main) s.loaded = sixAboardStoreGeneration(FS.readFile(s.folder + "/" + main));
      s.started = s.confirmed = s.loaded;
      console.log("store: IndexedDB \"" + s.database + "\" " +
                  (names.length ? "gave " + names.sort().join(", ") : "holds no progress yet") +
                  (s.loaded >= 0 ? " (generation " + s.loaded + ")" : ""));
      removeRunDependency("six-aboard-store");
    })
    .catch((e) => {
      const why = (e && e.message) || String(e);
      console.error("six-aboard: not starting: the saved progress cannot be opened: " + why);
      sixAboardStoreNotice("Six Aboard cannot open its saved progress here: " + why);
    });
}

// The script runs in the page and again in each of the game's worker threads: only the page loads.
if (typeof window === "object" && typeof indexedDB === "object") {
  Module["preRun"] = [].concat(Module["preRun"] || [], sixAboardStoreLoad);
}
