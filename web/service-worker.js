// The page's service worker: keeps the page, the player and every font slice of one build, and the files of
// the game the page opens with, so that the page opens and plays with no network after a first visit. The
// build (web/offline.mjs) puts its version and list of files above this text; a new build is a new list,
// fetched whole at the next visit while the old one still serves, then the old one goes.
/* global Version, Files */
const Prefix = 'vek-' + new URL(self.registration.scope).pathname + '-';
const Name = Prefix + Version;
const Core = new Set(Files.map((File) => new URL(File, self.registration.scope).href));

self.addEventListener('install', (Event) => {
  Event.waitUntil((async () => {
    const Cache = await caches.open(Name);
    // Straight from the server: a copy the browser's own cache kept may belong to the build before.
    await Cache.addAll(Files.map((File) => new Request(File, { cache: 'reload' })));
    // The opening game's files the last version kept: the page asks for them again, but it may be offline.
    for (const Old of await caches.keys()) {
      if (!Old.startsWith(Prefix) || Old === Name) continue;
      const Previous = await caches.open(Old);
      for (const Request_ of await Previous.keys()) {
        if (Core.has(Request_.url)) continue;
        const Response_ = await Previous.match(Request_);
        if (Response_) await Cache.put(Request_, Response_);
      }
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (Event) => {
  Event.waitUntil((async () => {
    for (const Old of await caches.keys()) if (Old.startsWith(Prefix) && Old !== Name) await caches.delete(Old);
    await self.clients.claim();
  })());
});

// The page names the files of the game it opens with ({ Keep: [addresses] }); they are kept beside the build,
// and the answer on the message's port says whether all of them are.
self.addEventListener('message', (Event) => {
  const Keep = Event.data && Array.isArray(Event.data.Keep) ? Event.data.Keep : [];
  Event.waitUntil((async () => {
    const Cache = await caches.open(Name);
    let All = true;
    for (const Address of Keep) {
      const Url = new URL(Address, self.registration.scope);
      if (Url.origin !== self.location.origin || (await Cache.match(Url.href))) continue;
      try {
        await Cache.add(new Request(Url.href, { cache: 'no-cache' }));
      } catch {
        All = false;  // offline or gone: kept at the next visit
      }
    }
    Event.ports[0]?.postMessage(All);
  })());
});

// The build's files from the cache; the rest from the network, the cache when there is none. The page's
// own address is its index.html. A file kept beside the build (the opening game's) is answered as it comes
// and stored again from a copy meanwhile: the page never waits for the cache, and the answer it gets is
// never the body the cache read.
self.addEventListener('fetch', (Event) => {
  const Request_ = Event.request;
  if (Request_.method !== 'GET' || new URL(Request_.url).origin !== self.location.origin) return;
  const Url = new URL(Request_.url);
  Url.search = '';
  Url.hash = '';
  if (Url.href === self.registration.scope) Url.href += 'index.html';
  let Stored = Promise.resolve();
  const Answer = (async () => {
    const Cache = await caches.open(Name);
    if (Core.has(Url.href)) {
      const Hit = await Cache.match(Url.href);
      if (Hit) return Hit;
    }
    try {
      const Response_ = await fetch(Request_);
      // A file of the opening game that the page fetched as it was read (its request says so) is kept,
      // so that what came plays offline; one kept before is refreshed.
      if (Response_.ok && !Core.has(Url.href)) {
        const Copy = Response_.clone();
        Stored = Promise.resolve(Request_.headers.has('Vek-Keep') || Cache.match(Url.href))
          .then((Keep) => (Keep ? Cache.put(Url.href, Copy) : Copy.body?.cancel())).catch(() => {});
      }
      return Response_;
    } catch (Fault) {
      const Hit = await Cache.match(Url.href);
      if (Hit) return Hit;
      throw Fault;
    }
  })();
  Event.respondWith(Answer);
  Event.waitUntil(Answer.then(() => Stored, () => {}));
});
