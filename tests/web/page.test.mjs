// The page as a browser and an installing Chromebook see it: no console error, nothing asked of
// any origin but its own, the program's title and language, a manifest that makes it an app, an
// active service worker, and nothing stored but that worker's cache.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { launch, openProgram, serve } from "./harness.mjs";

let server, browser, page, seen;

before(async () => {
    server = await serve();
    browser = await launch();
    ({ page, seen } = await openProgram(browser, server.origin));
});

after(async () => {
    await browser?.close();
    await server?.close();
});

test("the page loads the program, its font and its banner with no console error", () => {
    assert.deepEqual(seen.errors, []);
    const asked = seen.requests.map((url) => new URL(url).pathname);
    for (const file of ["/", "/statuscodes.wasm", "/statuscodes-serif.woff2",
                        "/banner.jpg", "/offline.js"])
        assert.ok(asked.includes(file), `the page did not ask for ${file}: ${asked.join(" ")}`);
    // The program is asked for once, by the page's own request.
    assert.equal(asked.filter((file) => file === "/statuscodes.wasm").length, 1, asked.join(" "));
});

test("no request goes to any origin but the page's own", () => {
    const foreign = seen.requests.filter((url) => new URL(url).origin !== server.origin);
    assert.deepEqual(foreign, []);
});

test("the page is in Bulgarian and titled with the program's title, without the address", async () => {
    // In a tab, a bookmark or a search result the window caption's address would make the page
    // read as the union's own site.
    assert.equal(await page.title(), "Биология: кодове на природозащитния статус");
    assert.equal(await page.evaluate(() => document.documentElement.lang), "bg");
    const icon = await page.evaluate(() => document.querySelector("link[rel=icon]").href);
    const response = await fetch(icon);
    assert.equal(response.status, 200);
    assert.deepEqual([...new Uint8Array(await response.arrayBuffer()).subarray(0, 4)], [0, 0, 1, 0]);
});

test("the manifest names the app, its icons and its start", async () => {
    const href = await page.evaluate(() => document.querySelector("link[rel=manifest]").href);
    const manifest = await (await fetch(href)).json();
    assert.equal(manifest.name, "Биология: кодове на природозащитния статус");
    assert.ok(manifest.short_name.length > 0 && manifest.short_name.length <= 12, manifest.short_name);
    assert.equal(manifest.lang, "bg");
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.background_color, "#C0C0FF");
    assert.equal(new URL(manifest.start_url, href).href, server.origin + "/");
    for (const size of [192, 512]) {
        const icon = manifest.icons.find((entry) => entry.sizes === `${size}x${size}`);
        assert.ok(icon, `no ${size} px icon`);
        const png = Buffer.from(await (await fetch(new URL(icon.src, href))).arrayBuffer());
        assert.equal(png.toString("latin1", 1, 4), "PNG");
        assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [size, size]);
    }
    // Chromium's own word on the manifest: the one it parsed, with nothing it objected to.
    const client = await page.createCDPSession();
    const parsed = await client.send("Page.getAppManifest");
    assert.deepEqual(parsed.errors, []);
    assert.equal(parsed.url, href);
});

test("the service worker is active and has cached every file of the folder", async () => {
    const state = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.ready;
        const names = await caches.keys();
        const cache = await caches.open(names[0]);
        const cached = (await cache.keys()).map((request) => new URL(request.url).pathname);
        return { state: registration.active.state, names, cached };
    });
    assert.equal(state.state, "activated");
    // One cache, named for the worker's scope, the version and the build.
    assert.match(state.names.join(), /^statuscodes http:\/\/127\.0\.0\.1:\d+\/ 1\.0\.0\.0 [0-9a-f]{16}$/);
    const { readdir } = await import("node:fs/promises");
    const files = (await readdir(process.env.STATUSCODES_WEB_DIR))
        .filter((file) => !/\.(br|gz)$/.test(file) && file !== "service-worker.js")
        .map((file) => "/" + file);
    // The page at the folder's own address too.
    assert.deepEqual(state.cached.sort(), ["/", ...files].sort());
});

test("nothing is stored but the service worker's cache", async () => {
    const stored = await page.evaluate(async () => ({
        local: localStorage.length,
        session: sessionStorage.length,
        cookies: document.cookie,
        databases: (await indexedDB.databases()).map((database) => database.name),
    }));
    assert.deepEqual(stored, { local: 0, session: 0, cookies: "", databases: [] });
});
