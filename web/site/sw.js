// The game's service worker: caches every file of this version on install, answers from that
// cache first (the game starts with the network off after the first visit), and on activation
// drops the caches of older versions. The version and the file list are written at build time.
const VERSION = "/*VERSION*/";
const CACHE = "deepdash-" + VERSION;
const FILES = [
  /*FILES*/
];

self.addEventListener("install", (event) => {
  // Every file or none: a cache that lacks a file is never put to use.
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
      .then(() => self.skipWaiting())
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) =>
        Promise.all(
          keys.filter((k) => k.startsWith("deepdash-") && k !== CACHE).map((k) => caches.delete(k))
        )
      )
      .then(() => self.clients.claim())
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  // Only this version's cache answers (a worker still serving an old page never makes its
  // deleted cache anew).
  event.respondWith(
    caches
      .match(request, { ignoreSearch: true, cacheName: CACHE })
      .then((hit) => hit || fetch(request))
  );
});
