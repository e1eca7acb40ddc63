// Figures of the web build (not a test): the sizes a visit transfers, gzipped; the first frame
// after navigation in headless chromium; the median work of a frame (the game's frame function,
// drawing included) on the menu and in a run the pilot plays. Run by scripts/web --bench.
"use strict";
const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const { chromium } = require("playwright-core");

const site = process.env.DEEPDASH_WEB_SITE;
const source = process.env.DEEPDASH_SOURCE_DIR;
const runs = Number(process.env.DEEPDASH_WEB_BENCH_LOADS || 7);

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}
const kb = (n) => (n / 1024).toFixed(1) + " KiB";
const mb = (n) => (n / 1e6).toFixed(3) + " MB";

function chromiumPath() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch (e) {}
  }
  throw new Error("no chromium on PATH");
}

function serve(dir) {
  return new Promise((resolve, reject) => {
    const p = spawn("/usr/bin/python3", [path.join(source, "web/serve.py"), dir, "--port", "0"]);
    let text = "";
    p.stdout.on("data", (d) => {
      text += d;
      const m = text.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ url: m[0], server: p });
    });
    p.on("exit", (code) => reject(new Error("the server stopped: " + code)));
  });
}

(async () => {
  // Sizes: every file of the folder, raw and gzipped at level 9 (what a gzip-serving host sends).
  let total = 0;
  let totalGz = 0;
  console.log("file                       raw          gzip");
  for (const f of fs.readdirSync(site).sort()) {
    const bytes = fs.readFileSync(path.join(site, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    total += bytes.length;
    totalGz += gz;
    console.log(`${f.padEnd(22)} ${kb(bytes.length).padStart(12)} ${kb(gz).padStart(12)}`);
    if (f === "deepdash.wasm") console.log(`wasm_gzip ${mb(gz)} (target 1.2 MB)`);
  }
  console.log(`all_files_gzip ${mb(totalGz)} (raw ${mb(total)}): every file a first visit fetches`);

  const { url, server } = await serve(site);
  const root = typeof process.getuid === "function" && process.getuid() === 0;
  const browser = await chromium.launch({ executablePath: chromiumPath(), args: root ? ["--no-sandbox"] : [] });
  const phone = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 1 };

  // First visits: a fresh profile each (no cache, no service worker), after one visit that warms
  // the server's own gzip cache.
  const first = [];
  const ready = [];
  let transfer = 0;
  for (let i = 0; i <= runs; i++) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    // Every request of the visit, the service worker's own among them.
    const sizes = [];
    context.on("requestfinished", (r) => sizes.push(r.sizes().catch(() => null)));
    await page.goto(url);
    await page.waitForFunction(() => window.deepdashFirstFrameMs !== undefined, null, { timeout: 60000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(500);
    if (i > 0) {
      first.push(await page.evaluate(() => window.deepdashFirstFrameMs));
      ready.push(await page.evaluate(() => window.deepdashReadyMs));
      transfer = 0;
      for (const s of await Promise.all(sizes)) {
        if (s) transfer += s.responseBodySize + s.responseHeadersSize;
      }
    }
    await context.close();
  }
  console.log(`first_visit_transfer ${mb(transfer)} (target 1.6 MB): every response of a first visit (the service worker's too), gzipped, headers included`);
  console.log(`first_frame_ms median ${median(first).toFixed(0)} (target 600), best ${Math.min(...first).toFixed(0)}; the game's main starts at ${median(ready).toFixed(0)} ms`);

  // Frame work: the frame function's own time, median over the last frames.
  for (const [what, query, wait] of [["menu", "", 6000], ["run (the pilot plays)", "?autoplay", 15000]]) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    await page.goto(url + query);
    await page.waitForFunction(() => window.deepdashFirstFrameMs !== undefined, null, { timeout: 60000 });
    await page.waitForTimeout(2000);
    const c0 = await page.evaluate(() => Module.ccall("deepdash_frame_count", "number", [], []));
    await page.waitForTimeout(wait);
    const fine = await page.evaluate(() => crossOriginIsolated);
    const f = await page.evaluate(() => ({
      median: Module.ccall("deepdash_frame_work_ms", "number", ["number"], [0.5]),
      p90: Module.ccall("deepdash_frame_work_ms", "number", ["number"], [0.9]),
      frames: Module.ccall("deepdash_frame_count", "number", [], []),
      seconds: performance.now() / 1000,
    }));
    console.log(`frame_work_ms ${what}: median ${f.median.toFixed(3)} (target 0.6), 90th percentile ${f.p90.toFixed(3)}, ${((f.frames - c0) / (wait / 1000)).toFixed(0)} frames a second${fine ? "" : " (a coarse clock: the page is not cross-origin isolated)"}`);
    await context.close();
  }
  await browser.close();
  server.kill();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
