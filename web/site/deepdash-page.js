// The page around the game: the save kept in IndexedDB (read before the game starts, written back
// whenever the game's save files change and when the page is hidden or closed), one tab at a time
// on the save, the sound paused with a hidden page, the screen kept awake through a run, the
// fullscreen button and the service worker. The game itself is deepdash.js / deepdash.wasm.
"use strict";

(function () {
  const note = document.getElementById("note");
  const canvas = document.getElementById("canvas");
  const fullscreenButton = document.getElementById("fullscreen");
  const SAVE = "/save";  // XDG_DATA_HOME of the game: its save folder is /save/deepdash

  function show(text, action) {
    note.textContent = text;
    if (action) {
      const b = document.createElement("button");
      b.textContent = action.label;
      b.onclick = action.run;
      note.appendChild(b);
    }
    note.hidden = false;
  }

  // The save is written back one syncfs at a time; a change that comes during one is written by
  // the next.
  let syncing = false;
  let again = false;
  function writeSave() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, (err) => {
      syncing = false;
      if (err) {
        console.error("deepdash: the save could not be written to the browser's storage", err);
      }
      if (again) {
        again = false;
        writeSave();
      }
    });
  }

  // The screen stays awake while a run is under way and the page is visible.
  let runUnderWay = false;
  let wakeLock = null;
  function keepAwake() {
    const want = runUnderWay && !document.hidden;
    if (want && !wakeLock && navigator.wakeLock) {
      wakeLock = navigator.wakeLock.request("screen").catch(() => null);
      wakeLock.then((lock) => {
        if (lock) lock.addEventListener("release", () => { wakeLock = null; });
        else wakeLock = null;
      });
    } else if (!want && wakeLock) {
      const held = wakeLock;
      wakeLock = null;
      held.then((lock) => lock && lock.release());
    }
  }

  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }

  let started = false;
  let soundWasRunning = false;
  function pageHidden() {
    if (!started) return;
    Module._deepdash_page_hidden();
    const ctx = audioContext();
    if (ctx && ctx.state === "running") {
      soundWasRunning = true;
      ctx.suspend();
    }
    keepAwake();
  }
  function pageShown() {
    const ctx = audioContext();
    if (ctx && soundWasRunning) {
      soundWasRunning = false;
      ctx.resume();
    }
    keepAwake();
  }
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) {
      pageHidden();
      checkForNewVersion();
    } else {
      pageShown();
    }
  });
  window.addEventListener("pagehide", pageHidden);

  if (document.fullscreenEnabled) {
    fullscreenButton.hidden = false;
    fullscreenButton.addEventListener("click", () => {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        document.documentElement.requestFullscreen({ navigationUI: "hide" }).then(() => {
          if (screen.orientation && screen.orientation.lock) {
            screen.orientation.lock("landscape").catch(() => {});
          }
        }).catch(() => {});
      }
      canvas.focus();
    });
  }

  // The game's code is fetched and compiled from the start, while the page, the lock on the save
  // and the game's script come; a host that serves it with another type than application/wasm
  // gets it compiled from its bytes.
  const wasm = () => fetch("deepdash.wasm", { credentials: "same-origin" });
  const compiled =
    typeof WebAssembly === "object" && location.protocol !== "file:"
      ? (WebAssembly.compileStreaming ? WebAssembly.compileStreaming(wasm()) : Promise.reject(new Error()))
          .catch(() => wasm().then((r) => r.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)))
      : null;
  if (compiled) compiled.catch(() => {});  // a failure is shown when the game asks for its code

  // The page's address may ask for the pilot's demo (?autoplay) and a seed (?seed=N).
  const query = new URLSearchParams(location.search);
  const args = [];
  if (query.has("autoplay")) args.push("--autoplay");
  if (/^\d+$/.test(query.get("seed") || "")) args.push("--seed", query.get("seed"));

  window.Module = {
    canvas: canvas,
    arguments: args,
    // The save is read from IndexedDB while the game's code is still being compiled.
    preInit: [
      function () {
        Module.FS.mkdir(SAVE);
        Module.FS.mount(Module.FS.filesystems.IDBFS, {}, SAVE);
        Module.addRunDependency("save");
        Module.FS.syncfs(true, (err) => {
          if (err) console.error("deepdash: the saved game could not be read", err);
          Module.removeRunDependency("save");
        });
      },
    ],
    preRun: [
      function () {
        Module.ENV.XDG_DATA_HOME = SAVE;
      },
    ],
    instantiateWasm: compiled
      ? function (imports, receive) {
          compiled
            .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)))
            .catch((e) => show("Deep Dash could not start here: " + e));
          return {};
        }
      : undefined,
    onRuntimeInitialized: function () {
      started = true;
      window.deepdashReadyMs = performance.now();
    },
    deepdashSaveChanged: writeSave,
    deepdashPanelOpen: function (on) {
      document.body.dataset.panel = on ? "on" : "off";
    },
    deepdashRunUnderWay: function (on) {
      runUnderWay = on;
      document.body.dataset.run = on ? "on" : "off";
      keepAwake();
    },
    // The first frame drawn: the note goes; the time since navigation is kept for the figures.
    deepdashFirstFrame: function () {
      note.hidden = true;
      window.deepdashFirstFrameMs = performance.now();
      setTimeout(registerWorker, 0);
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
  window.addEventListener("error", (e) => {
    if (!started) show("Deep Dash could not start here: " + (e.message || e));
  });

  function start() {
    const script = document.createElement("script");
    script.src = "deepdash.js";
    script.onerror = () => show("Deep Dash could not be loaded. Check the connection and reload.");
    document.body.appendChild(script);
  }

  // One tab at a time plays on the save: a second one says so instead of playing on a copy
  // whose progress one of them would overwrite, and starts by itself once the other one is
  // gone (a closing tab lets go of the save a moment after it has disappeared).
  if (navigator.locks && navigator.locks.request) {
    const held = () => new Promise(() => {});  // for as long as this page lives
    navigator.locks.request("deepdash-save", { ifAvailable: true }, (lock) => {
      if (lock) {
        start();
        return held();
      }
      show("Deep Dash is already open in another tab or window. Close it, then play here.", {
        label: "Play here",
        run: () => location.reload(),
      });
      navigator.locks.request("deepdash-save", () => {
        note.textContent = "Loading Deep Dash\u2026";
        start();
        return held();
      });
    });
  } else {
    start();
  }

  // The offline copy. On a first visit the service worker is registered once the game has drawn
  // its first frame, so its install finds every file the game loaded in the browser's HTTP cache
  // (a 304 each, no second download) and takes nothing from the game's start.
  //
  // A page the worker serves asks it to check for a new version whenever the page is hidden. The
  // browser makes its own check after each load, but a page left open for days makes none at all,
  // and chromium, when the game is the first page it opens, holds its checks until it counts its
  // own start as done: the game's frames keep the page busy, so that is when the player switches to
  // another tab, or a minute after the last load (every load starts the wait again). Asked when the
  // page is hidden, the check is done in a second or two, a new version is installed while the
  // player is away, and the next load starts it (the running game keeps the code it loaded). The
  // page never waits for the worker.
  const withWorker = "serviceWorker" in navigator && location.protocol !== "file:";
  let registered = false;
  function registerWorker() {
    if (!withWorker || registered || navigator.serviceWorker.controller) return;
    registered = true;
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("deepdash: no offline copy", e));
  }
  function checkForNewVersion() {
    if (!withWorker || !navigator.serviceWorker.controller) return;
    navigator.serviceWorker
      .getRegistration()
      .then((registration) => registration && registration.update())
      .catch(() => {});  // offline, or the server is away: the next hidden page asks again
  }
})();
