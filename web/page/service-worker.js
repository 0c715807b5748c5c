// The page's service worker: keeps one build of the program's folder whole, each file checked
// against the digest the build wrote below, and answers the page from it, so that after one visit
// the program opens with no network and a bad upload is never kept.
"use strict";
const version = "@VERSION@";
const build = "@BUILD@";
const bytes = @BYTES@;
const digests = {
@FILES@
};

// The program's caches carry its folder in their name: copies of the program in two folders of
// one site, and the site's other apps, keep theirs. A build has a cache of its own even under
// the same version number.
const scope = self.registration.scope;
const ownCaches = `statuscodes ${scope} `;
const cacheName = `${ownCaches}${version} ${build}`;
const addressOf = (file) => new URL(file, scope).href;
// The folder's own address stands for its page.
const files = new Map([[scope, "index.html"],
                       ...Object.keys(digests).map((file) => [addressOf(file), file])]);

async function digestOf(body) {
    const hash = new Uint8Array(await crypto.subtle.digest("SHA-256", body));
    return "sha256-" + btoa(String.fromCharCode(...hash));
}

// A file as this build made it: the browser's copy where the server confirms it current (the
// page has just downloaded it), else, and where that copy is not the build's, a fresh download.
async function download(file) {
    for (const cache of ["no-cache", "reload"]) {
        const response = await fetch(addressOf(file), { cache });
        if (!response.ok)
            throw new Error(`${file}: the server answered ${response.status}`);
        const body = await response.arrayBuffer();
        // The page asks this worker again for each file at each load, never taking the file
        // kept in memory from a load of another build.
        if (await digestOf(body) === digests[file]) {
            const headers = { "Content-Type": response.headers.get("Content-Type") ?? "",
                              "Cache-Control": "no-cache" };
            // The site's security policy stays with its page, offline as online.
            const policy = response.headers.get("Content-Security-Policy");
            if (policy)
                headers["Content-Security-Policy"] = policy;
            return new Response(body, { headers });
        }
    }
    throw new Error(`${file} is not the file this build made: an upload not yet complete, or a `
                    + "compressed copy sent without its Content-Encoding");
}

function noRoom() {
    return new DOMException(`the browser gives this site less than the program's ${bytes} bytes`,
                            "QuotaExceededError");
}

// Every address of the folder that the worker answers, each with its file's response: the
// folder's own address with its page's.
async function keepBuild() {
    const estimate = await navigator.storage?.estimate?.();
    if (estimate && estimate.quota - estimate.usage < bytes)
        throw noRoom();
    // All files are checked before any is kept, so that the cache holds the build whole or not.
    const responses = new Map(await Promise.all(Object.keys(digests).map(
        async (file) => [file, await download(file)])));
    const cache = await caches.open(cacheName);
    await Promise.all([...files].map(([address, file]) =>
        cache.put(address, responses.get(file).clone())));
}

// Where the browser can, it answers the folder's files from this build's cache itself, without
// starting the worker, so that a returning visit is as quick as one answered from the browser's
// own cache (Chromium's static routing). An address with a query, and any browser without the
// routes, take the worker's fetch handler below. A file missing from the cache is fetched.
function routes() {
    const pattern = (text) => text.replace(/[:*?+(){}\\]/g, "\\$&");
    return [...files.keys()].map((address) => {
        const { protocol, hostname, port, pathname } = new URL(address);
        return {
            condition: { requestMethod: "GET",
                         urlPattern: new URLPattern({ protocol, hostname, port,
                                                      pathname: pattern(pathname), search: "" }) },
            source: { cacheName },
        };
    });
}

async function olderBuilds() {
    return (await caches.keys()).filter((name) => name.startsWith(ownCaches) && name !== cacheName);
}

// The pages of this folder, open or loading, whether this worker serves them yet or not.
async function tellPages(message) {
    const pages = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
    for (const page of pages.filter((page) => page.url.startsWith(scope)))
        page.postMessage(message);
}

// A failed install leaves nothing behind; the browser installs the worker again at a later load.
// Where the new build does not fit beside the older one, the older one gives way: the pages keep
// working from the network, and the new build is kept once it fits.
async function install() {
    try {
        try {
            await keepBuild();
        } catch (error) {
            const older = await olderBuilds();
            if (error.name !== "QuotaExceededError" || older.length === 0)
                throw error;
            await Promise.all(older.map((name) => caches.delete(name)));
            await keepBuild();
        }
    } catch (error) {
        await caches.delete(cacheName);
        if (error.name === "QuotaExceededError")
            await tellPages({ statuscodes: "no-room" });
        throw error;
    }
}

// The new build takes over as soon as it is kept whole: the pages open keep what they have loaded,
// and their next load is the new build's, as the browser's routes to its cache, which answer
// without the worker, can give nothing else. A browser without the routes is answered the same
// way by the fetch handler.
self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        await install();
        // A browser that takes other rules than these is answered by the fetch handler alone.
        if (event.addRoutes && self.URLPattern)
            await event.addRoutes(routes()).catch(() => {});
        await self.skipWaiting();
    })());
});

// The cache of the worker that the older program had, named by its version alone: this folder's
// when it holds nothing but files of this folder.
async function isEarlierWorkers(name) {
    if (!/^statuscodes-[0-9.]+$/.test(name))
        return false;
    const requests = await (await caches.open(name)).keys();
    return requests.every(({ url }) => url.startsWith(scope)
                                       && !url.slice(scope.length).includes("/"));
}

self.addEventListener("activate", (event) => event.waitUntil((async () => {
    const names = await caches.keys();
    const earlier = await Promise.all(names.map(isEarlierWorkers));
    const older = await olderBuilds();
    await Promise.all(names.filter((name, i) => earlier[i] || older.includes(name))
        .map((name) => caches.delete(name)));
})()));

async function answer(request, file) {
    const cached = await caches.match(addressOf(file), { cacheName });
    return cached ?? fetch(request);
}

self.addEventListener("fetch", (event) => {
    const address = new URL(event.request.url);
    address.search = address.hash = "";
    const file = event.request.method === "GET" && files.get(address.href);
    if (file)
        event.respondWith(answer(event.request, file));
});
