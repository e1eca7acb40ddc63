// The web build run headless under node plays the same runs as the desktop binary, byte for
// byte: the same seed, the same pilot, the same lines. Run by web/check.sh (node --test).
"use strict";
const { test } = require("node:test");
const assert = require("node:assert");
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const site = process.env.DEEPDASH_WEB_SITE;
const native = process.env.DEEPDASH_NATIVE;

function play(command, args) {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "deepdash-web-"));
  const r = spawnSync(command, [...args, "--data-dir", dataDir], {
    cwd: site,
    encoding: "utf8",
    maxBuffer: 64 << 20,
  });
  fs.rmSync(dataDir, { recursive: true, force: true });
  return r;
}

const cases = [
  ["three autoplay runs", ["--headless", "--autoplay", "--runs", "3", "--seed", "1"]],
  ["the quick game", ["--headless", "--autoplay", "--scene", "Single", "--runs", "2", "--seed", "5"]],
  ["a run with no input", ["--headless", "--scene", "GamePlay", "--seconds", "20", "--seed", "3"]],
];

for (const [name, args] of cases) {
  test(`the web build under node plays ${name} as the desktop binary does`, () => {
    const desktop = play(native, args);
    const web = play(process.execPath, ["--no-experimental-fetch", path.join(site, "deepdash.js"), ...args]);
    assert.strictEqual(desktop.status, 0, desktop.stderr);
    assert.ok(desktop.stdout.includes("deepdash:"), "the desktop binary printed no summary");
    assert.strictEqual(web.status, desktop.status, web.stderr);
    assert.strictEqual(web.stdout, desktop.stdout);
    assert.strictEqual(web.stderr, desktop.stderr);
  });
}
