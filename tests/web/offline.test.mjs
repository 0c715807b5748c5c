// After one visit the program opens with no network, as in a classroom whose network has failed:
// the server is gone and the browser is offline, and a reload still shows the window, whether the
// page's worker is running or stopped, as it is when a pupil comes back later: Chromium's routes
// then answer from the worker's cache without starting it.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { launch, openProgram, serve, waitForFirstFrame } from "./harness.mjs";

let browser;

before(async () => {
    browser = await launch();
});

after(async () => {
    await browser?.close();
});

// The routes of the folder's active worker: the folder's address and each of its files, to the
// worker's cache.
async function routes(session) {
    const versions = new Promise((resolve) => session.on("ServiceWorker.workerVersionUpdated",
        ({ versions }) => versions.some((version) => version.status === "activated") && resolve(versions)));
    await session.send("ServiceWorker.enable");
    const active = (await versions).find((version) => version.status === "activated");
    return JSON.parse(active.routerRules ?? "[]").map(({ condition, source }) =>
        ({ path: condition.urlPattern.pathname, search: condition.urlPattern.search,
           method: condition.request?.method, cache: source[0]?.cache_name }));
}

for (const stopped of [false, true]) {
    test(`after one visit a reload opens the window with no network, its worker ${stopped ? "stopped" : "running"}`, async () => {
        // A link of 64 Mbit/s, so that the page's downloads and the worker's overlap as on a
        // school's.
        const server = await serve({ bytesPerSecond: 8e6 });
        const context = await browser.createBrowserContext();
        try {
            const { page, seen } = await openProgram(context, server.origin);
            await page.evaluate(() => navigator.serviceWorker.ready);
            // Whichever asks for a file first, the page or its worker, the other gets the
            // browser's copy once the server confirms it is current: a first visit downloads each
            // file once, on a network that a class shares.
            for (const file of ["/", "/statuscodes.css", "/page.js", "/statuscodes.js",
                                "/statuscodes.wasm", "/statuscodes-serif.woff2", "/banner.jpg"]) {
                const sent = server.bodies.filter((path) => path === file).length;
                assert.equal(sent, 1, `${file} sent ${sent} times`);
            }
            if (stopped) {
                const session = await page.createCDPSession();
                const cache = await page.evaluate(async () => (await caches.keys())[0]);
                const routed = await routes(session);
                for (const file of ["", "index.html", "statuscodes.css", "page.js", "statuscodes.js",
                                    "statuscodes.wasm", "statuscodes-serif.woff2", "banner.jpg",
                                    "banner@2x.jpg", "offline.js"])
                    assert.ok(routed.some(({ path, search, method, cache: name }) =>
                        path === "/" + file && search === "" && method === "GET" && name === cache),
                              `no route of /${file} to ${cache}: ${JSON.stringify(routed)}`);
                await session.send("ServiceWorker.stopAllWorkers");
            }
            await server.close();
            await page.setOfflineMode(true);
            // The worker's own fetches go past the page's offline switch; with the server gone,
            // nothing answers them either.
            const asked = server.requests.length;
            await page.reload({ waitUntil: "load" });
            const found = await waitForFirstFrame(page);
            assert.ok(found);
            assert.equal(server.requests.length, asked, "the server was asked again");
            assert.equal(await page.title(), "Биология: кодове на природозащитния статус");
            assert.deepEqual(seen.errors, []);
        } finally {
            await context.close();
            await server.close();
        }
    });
}
