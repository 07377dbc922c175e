// The site's service worker: it keeps every file of the site after the first visit, so the story
// plays with the network off and a revisit loads no more than the page. Files with the hash of
// their content in their name never change, so they come from the cache; the page itself comes
// from the network while there is one, so a new site shows at once, and from the cache without.
'use strict';
// What tools/web/pack-site.mjs writes in: {version, files: [URL, ...]}.
const kSite = /*OSTMERE_SITE*/null;
const kCache = `ostmere-${kSite.version}`;
const kPage = './';

self.addEventListener('install', (event) => {
  // The page registers this worker only after it loaded everything, so these come from the
  // browser's HTTP cache, not from the network again.
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll([kPage, ...kSite.files]))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('ostmere-') &&
                                              name !== kCache).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

async function pageFromNetworkOrCache(request) {
  const cache = await caches.open(kCache);
  try {
    const response = await fetch(request);
    if (response.ok) {
      await cache.put(kPage, response.clone());
    }
    return response;
  } catch (error) {
    const kept = await cache.match(kPage);
    if (kept) {
      return kept;
    }
    throw error;
  }
}

async function fileFromCacheOrNetwork(request) {
  const kept = await caches.match(request, { ignoreSearch: true });
  return kept || fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(request.mode === 'navigate' ? pageFromNetworkOrCache(request)
                                                : fileFromCacheOrNetwork(request));
});
