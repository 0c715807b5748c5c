// Keeps every file of the program's folder in a cache named after the program's version, so that
// after one visit the program opens with no network, and a new version replaces the old files.
"use strict";
const cacheName = "statuscodes-@VERSION@";
const files = [@FILES@];

// Each file as the server has it now: the browser's cached copy where the server confirms it is
// current (the page has just downloaded them all), a fresh download where not.
self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(cacheName)
        .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: "no-cache" }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name !== cacheName)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
    if (event.request.method !== "GET")
        return;
    event.respondWith(caches.open(cacheName)
        .then((cache) => cache.match(event.request, { ignoreSearch: true }))
        .then((cached) => cached || fetch(event.request)));
});
