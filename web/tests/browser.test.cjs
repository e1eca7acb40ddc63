// The game in a real browser: Debian's chromium, headless, driven by playwright-core, on a phone
// page of 844x390 with touch. Run by web/check.sh (node --test) against the served build.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert");
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { chromium } = require("playwright-core");

const site = process.env.DEEPDASH_WEB_SITE;
const source = process.env.DEEPDASH_SOURCE_DIR;
const shots = process.env.DEEPDASH_WEB_SHOTS; // a folder: the menu and a run are kept there
const PHONE = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };

let browser;
const servers = [];

function findChromium() {
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch (e) {}
  }
  throw new Error("no chromium on PATH (scripts/web installs Debian's)");
}

// Serves a folder on 127.0.0.1 at a free port; resolves to its address. With a callback, each line
// of the server's log of requests goes to it.
function serve(dir, onRequest) {
  return new Promise((resolve, reject) => {
    const env = onRequest ? { ...process.env, DEEPDASH_SERVE_LOG: "1" } : process.env;
    const p = spawn("/usr/bin/python3", [path.join(source, "web/serve.py"), dir, "--port", "0"], { env });
    servers.push(p);
    let text = "";
    p.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(m[0]);
    });
    let log = "";
    p.stderr.on("data", (d) => {
      log += d;
      const lines = log.split("\n");
      log = lines.pop();
      if (onRequest) lines.forEach(onRequest);
    });
    p.on("exit", (code) => reject(new Error("the server stopped: " + code)));
  });
}

before(async () => {
  const root = typeof process.getuid === "function" && process.getuid() === 0;
  browser = await chromium.launch({
    executablePath: findChromium(),
    args: root ? ["--no-sandbox"] : [],
  });
});

after(async () => {
  if (browser) await browser.close();
  for (const p of servers) p.kill();
});

async function open(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto(url);
  await page.waitForFunction(() => window.deepdashFirstFrameMs !== undefined, null, { timeout: 60000 });
  return page;
}

// Where a tap on the named button lands, in page pixels, once it is shown.
async function button(page, name, timeout = 20000) {
  const handle = await page.waitForFunction(
    (n) => {
      const p = Module.ccall("deepdash_widget_at", "number", ["string"], [n]) >> 2;
      const x = Module.HEAPF32[p], y = Module.HEAPF32[p + 1];
      if (x < 0) return null;
      const c = document.getElementById("canvas");
      return { x: (x * c.clientWidth) / c.width, y: (y * c.clientHeight) / c.height };
    },
    name,
    { timeout, polling: 100 }
  );
  return handle.jsonValue();
}

// Touches through the browser's own touch events (several fingers at once).
async function fingers(page) {
  const cdp = await page.context().newCDPSession(page);
  // A start names every finger down (the new one among them); an end names the finger lifted
  // while others stay down, and none for the last one.
  const down = new Map();
  const points = (m) => [...m.entries()].map(([id, p]) => ({ x: p.x, y: p.y, id }));
  const press = async (id, p) => {
    down.set(id, p);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: points(down) });
  };
  const lift = async (id) => {
    const lifted = new Map([[id, down.get(id)]]);
    down.delete(id);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: down.size > 0 ? points(lifted) : [] });
  };
  return {
    press,
    lift,
    tap: async (id, p) => { await press(id, p); await page.waitForTimeout(60); await lift(id); },
  };
}

// Pixel figures of a screenshot, worked out in the page (it decodes PNG).
async function pixels(page, png, what) {
  return page.evaluate(
    async ({ b64, what }) => {
      const img = new Image();
      img.src = "data:image/png;base64," + b64;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const at = (x, y) => 4 * (y * c.width + x);
      if (what === "menu") {
        // Near-white pixels in the title's band, and how many colours the whole frame has.
        let white = 0, band = 0;
        const colours = new Set();
        for (let y = 0; y < c.height; y++)
          for (let x = 0; x < c.width; x++) {
            const i = at(x, y);
            colours.add((d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | d[i + 2] >> 4);
            if (y < c.height * 0.35 && x > c.width * 0.25 && x < c.width * 0.75) {
              band++;
              if (d[i] > 220 && d[i + 1] > 220 && d[i + 2] > 220) white++;
            }
          }
        return { whiteShare: white / band, colours: colours.size };
      }
      if (what === "yellow") {
        // The height of the yellow submarine: the mean row of its yellow pixels.
        let n = 0, sum = 0;
        for (let y = 0; y < c.height; y++)
          for (let x = 0; x < c.width * 0.6; x++) {
            const i = at(x, y);
            if (d[i] > 200 && d[i + 1] > 170 && d[i + 2] < 90) { n++; sum += y; }
          }
        return { count: n, row: n ? sum / n : -1 };
      }
      return Array.from(d);
    },
    { b64: png.toString("base64"), what }
  );
}

// How many pixels of two pictures of one place differ clearly.
function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) {
    const d = Math.max(Math.abs(a[i] - b[i]), Math.abs(a[i + 1] - b[i + 1]), Math.abs(a[i + 2] - b[i + 2]));
    if (d > 48) n++;
  }
  return n;
}

test("the page loads and the menu is drawn on a phone page", async () => {
  const url = await serve(site);
  const context = await browser.newContext(PHONE);
  const page = await open(context, url);
  await button(page, "PlayButton");
  await page.waitForTimeout(1500);  // the menu's fade-in
  const png = await page.screenshot();
  if (shots) fs.writeFileSync(path.join(shots, "web-menu.png"), png);
  const f = await pixels(page, png, "menu");
  assert.ok(f.whiteShare > 0.03, `the title is not drawn (${f.whiteShare} of its band is white)`);
  assert.ok(f.colours > 40, `the frame has ${f.colours} colours: nothing is drawn`);
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

test("a touch on play, then on the dive control starts a run, and a held touch raises the submarine", async () => {
  const url = await serve(site);
  const context = await browser.newContext(PHONE);
  const page = await open(context, url);
  const touch = await fingers(page);
  await touch.tap(1, await button(page, "PlayButton"));
  await touch.tap(1, await button(page, "PlayTrigger"));
  await page.waitForFunction(() => document.body.dataset.run === "on", null, { timeout: 10000 });
  await page.waitForTimeout(1200);  // let go: it sinks
  const low = await pixels(page, await page.screenshot(), "yellow");
  const middle = { x: 422, y: 250 };
  await touch.press(1, middle);
  await page.waitForTimeout(700);
  const shot = await page.screenshot();
  const high = await pixels(page, shot, "yellow");
  assert.ok(low.count > 100 && high.count > 100, "the submarine is not on screen");
  assert.ok(high.row < low.row - 15, `held, the submarine went from row ${low.row} to ${high.row}`);
  // A second finger taps pause while the first one holds: the pause menu comes up.
  await touch.tap(2, await button(page, "PauseButton"));
  await button(page, "ResumeButton", 5000);
  await touch.lift(1);
  if (shots) fs.writeFileSync(path.join(shots, "web-run.png"), shot);
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

// The screen's wake locks the page takes, counted: the browser's own, watched through its request.
function countWakeLocks() {
  const wakeLock = navigator.wakeLock;
  const request = wakeLock.request.bind(wakeLock);
  window.wakeLocks = { held: 0, most: 0 };
  wakeLock.request = async (type) => {
    const lock = await request(type);
    window.wakeLocks.held++;
    window.wakeLocks.most = Math.max(window.wakeLocks.most, window.wakeLocks.held);
    lock.addEventListener("release", () => window.wakeLocks.held--);
    return lock;
  };
}
const wakeLocksHeld = (page, n) =>
  page.waitForFunction((n) => window.wakeLocks.held === n, n, { timeout: 5000 });

// The page is told it is hidden (or shown again), as when the player switches tabs or apps.
const setHidden = (page, hidden) =>
  page.evaluate((hidden) => {
    Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
    Object.defineProperty(document, "visibilityState", { value: hidden ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);

test("a hidden page pauses the run and its sound, the screen stays awake only through a run", async () => {
  const url = await serve(site);
  const context = await browser.newContext(PHONE);
  await context.addInitScript(countWakeLocks);
  const page = await open(context, url);
  const touch = await fingers(page);
  await touch.tap(1, await button(page, "PlayButton"));
  assert.strictEqual(await page.evaluate(() => window.wakeLocks.held), 0, "the screen is kept awake before a run");
  await touch.tap(1, await button(page, "PlayTrigger"));
  await page.waitForFunction(() => document.body.dataset.run === "on", null, { timeout: 10000 });
  await wakeLocksHeld(page, 1);
  await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state === "running", null, { timeout: 10000 });
  await setHidden(page, true);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "suspended", null, { timeout: 5000 });
  await wakeLocksHeld(page, 0);
  await setHidden(page, false);
  await button(page, "ResumeButton", 5000);  // the pause menu waits for the player
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, { timeout: 5000 });
  await page.waitForTimeout(1000);
  assert.strictEqual(await page.evaluate(() => window.wakeLocks.held), 0, "the screen is kept awake on the pause menu");
  assert.strictEqual(await page.evaluate(() => window.wakeLocks.most), 1, "more than one wake lock at once");
  await context.close();
});

// The pixels of the banner strip's place at the top centre (the interface is fitted to the
// page's height and centred) that are near white: the banner's text.
async function bannerText(page) {
  const { width, height } = page.viewportSize();
  const s = height / 720;
  const clip = { x: width / 2 - 180 * s, y: 8 * s, width: 360 * s, height: 56 * s };
  const d = await pixels(page, await page.screenshot({ clip }), "raw");
  let n = 0;
  for (let i = 0; i < d.length; i += 4) if (d[i] > 220 && d[i + 1] > 220 && d[i + 2] > 220) n++;
  return n;
}

test("the fullscreen button goes fullscreen, and it and the banner keep out of the settings panel and a run", async () => {
  const url = await serve(site);
  const context = await browser.newContext(PHONE);
  const page = await open(context, url);
  const shown = () => page.evaluate(() => getComputedStyle(document.getElementById("fullscreen")).display !== "none");
  await button(page, "SettingsButton");
  assert.ok(await shown(), "no fullscreen button on the menu");
  await page.tap("#fullscreen");
  await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
  await page.tap("#fullscreen");
  await page.waitForFunction(() => document.fullscreenElement === null, null, { timeout: 5000 });

  const deadline = Date.now() + 10000;
  while ((await bannerText(page)) < 30 && Date.now() < deadline) await page.waitForTimeout(250);
  assert.ok((await bannerText(page)) >= 30, "no banner on the menu");
  const touch = await fingers(page);
  await touch.tap(1, await button(page, "SettingsButton"));
  const close = await button(page, "SettingsClose");
  await page.waitForTimeout(800);
  if (shots) fs.writeFileSync(path.join(shots, "web-settings.png"), await page.screenshot());
  assert.ok(!(await shown()), "the fullscreen button is over the settings panel");
  assert.ok((await bannerText(page)) < 5, "the banner is over the settings panel");
  await touch.tap(1, close);
  await button(page, "PlayButton");
  await page.waitForTimeout(500);
  assert.ok(await shown(), "the fullscreen button stays away after the settings");
  assert.ok((await bannerText(page)) >= 30, "the banner stays away after the settings");

  await touch.tap(1, await button(page, "PlayButton"));
  await touch.tap(1, await button(page, "PlayTrigger"));
  await page.waitForFunction(() => document.body.dataset.run === "on", null, { timeout: 10000 });
  assert.ok(!(await shown()), "the fullscreen button is over the run");
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

test("the sound switch turned off survives a reload and a closed tab", async () => {
  const url = await serve(site);
  const context = await browser.newContext(PHONE);
  let page = await open(context, url);
  const at = await button(page, "SoundButton");
  await page.waitForTimeout(1500);
  const clip = { x: at.x - 30, y: at.y - 30, width: 60, height: 60 };
  const on = await pixels(page, await page.screenshot({ clip }), "raw");
  const touch = await fingers(page);
  await touch.tap(1, at);
  await page.waitForTimeout(800);
  const off = await pixels(page, await page.screenshot({ clip }), "raw");
  assert.ok(differing(on, off) > 20, "the sound button looks the same after a tap");
  await page.reload();
  await page.waitForFunction(() => window.deepdashFirstFrameMs !== undefined, null, { timeout: 60000 });
  await button(page, "SoundButton");
  await page.waitForTimeout(1500);
  const reloaded = await pixels(page, await page.screenshot({ clip }), "raw");
  assert.ok(differing(reloaded, off) < 10 && differing(reloaded, on) > 20, "after a reload the sound is on again");
  await page.close({ runBeforeUnload: true });
  page = await open(context, url);
  await button(page, "SoundButton");
  await page.waitForTimeout(1500);
  const reopened = await pixels(page, await page.screenshot({ clip }), "raw");
  assert.ok(differing(reopened, off) < 10 && differing(reopened, on) > 20, "in a new tab the sound is on again");
  await context.close();
});

test("a second tab refuses to play on the same save and says why", async () => {
  const url = await serve(site);
  const context = await browser.newContext(PHONE);
  const first = await open(context, url);
  const second = await context.newPage();
  await second.goto(url);
  await second.waitForFunction(() => /already open/.test(document.getElementById("note").textContent), null, { timeout: 20000 });
  assert.strictEqual(await second.evaluate(() => window.deepdashFirstFrameMs), undefined);
  await first.close({ runBeforeUnload: true });
  await second.reload();
  await second.waitForFunction(() => window.deepdashFirstFrameMs !== undefined, null, { timeout: 60000 });
  await context.close();
});

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Waits until check() holds; fails with what after timeout ms.
async function until(check, what, timeout = 30000) {
  const end = Date.now() + timeout;
  while (!(await check())) {
    if (Date.now() > end) throw new Error(what);
    await sleep(200);
  }
}

// Waits until count() has not changed for ms.
async function settled(count, ms = 1500) {
  let last = count();
  let since = Date.now();
  while (Date.now() - since < ms) {
    await sleep(100);
    if (count() !== last) {
      last = count();
      since = Date.now();
    }
  }
}

// The player switches away from the game to another tab: that one comes to the front and the
// game's page is told it is hidden. Resolves to the way back.
async function leave(page) {
  const other = await page.context().newPage();
  await other.bringToFront();
  await setHidden(page, true);
  return async () => {
    await other.close();
    await page.bringToFront();
    await setHidden(page, false);
  };
}

test("after the first visit the game starts with the network off, a new version starts on the second load after it comes out, and one that comes out while the game is open starts on the next load after the player leaves it", async () => {
  // A copy of the site, so that new versions of it can be made here.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "deepdash-site-"));
  for (const f of fs.readdirSync(site)) fs.copyFileSync(path.join(site, f), path.join(dir, f));
  const pageDir = fs.mkdtempSync(path.join(os.tmpdir(), "deepdash-page-"));
  // A new version: the page's files with a mark in index.html, the service worker's list written anew.
  const publish = (mark) => {
    for (const f of fs.readdirSync(path.join(source, "web/site"))) fs.copyFileSync(path.join(source, "web/site", f), path.join(pageDir, f));
    const index = path.join(pageDir, "index.html");
    fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("</body>", `<!-- ${mark} --></body>`));
    execFileSync("/usr/bin/python3", [path.join(source, "web/make-site.py"), pageDir, dir]);
  };
  // Every check for a new version asks the server for sw.js.
  let checks = 0;
  const url = await serve(dir, (line) => {
    if (/"GET \/sw\.js /.test(line)) checks++;
  });
  const context = await browser.newContext(PHONE);
  const page = await open(context, url);
  const version = async () => ((await page.content()).match(/<!-- (version \d) -->/) || [null, "version 1"])[1];
  const cacheNames = () => page.evaluate(() => caches.keys());
  const reload = async () => {
    await page.reload();
    await page.waitForFunction(() => window.deepdashFirstFrameMs !== undefined, null, { timeout: 60000 });
  };
  const newCache = async (old, what, timeout) => {
    await until(async () => {
      const k = await cacheNames();
      return k.length === 1 && k[0] !== old[0];
    }, what, timeout);
  };
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await reload();
  await button(page, "PlayButton");
  await context.setOffline(false);

  // The player leaves the game for a moment. The browser checks for a new version after each
  // load, but a chromium that opened the game as its first page holds its checks until it counts
  // its start as done, which a page busy drawing puts off (up to a minute after the last load);
  // with the player away they are made.
  let old = await cacheNames();
  let checked = checks;
  let back = await leave(page);
  await until(() => checks > checked, "no check for a new version while the player was away", 90000);
  await settled(() => checks, 3000);
  await back();

  // A new version comes out. The next load still starts the old one from the offline copy, and the
  // browser's check after that load installs the new one: the second load is the new version.
  publish("version 2");
  await reload();
  await newCache(old, "after a load the browser found no new version", 45000);
  checked = checks;
  await reload();
  assert.strictEqual(await version(), "version 2", "the second load after a new version is not the new version");

  // A new version published while the game is open, after the browser's check of that load: the
  // page asks for a check when the player leaves it, and the next load is the new version.
  await until(() => checks > checked, "no check for a new version after a load", 20000).catch(() => {});
  await settled(() => checks);
  publish("version 3");
  old = await cacheNames();
  await page.evaluate(() => (window.stillThisGame = true));
  back = await leave(page);
  await newCache(old, "no new version was found while the page was hidden");
  await back();
  assert.ok(await page.evaluate(() => window.stillThisGame), "the new version took over in the middle of the game");
  await reload();
  assert.strictEqual(await version(), "version 3", "the next load is not the new version");
  await context.setOffline(true);
  await reload();
  assert.strictEqual(await version(), "version 3", "offline, the load is not the new version");
  assert.strictEqual((await cacheNames()).length, 1, "an old version's cache is left");
  await context.close();
  fs.rmSync(dir, { recursive: true, force: true });
  fs.rmSync(pageDir, { recursive: true, force: true });
});
