// After one visit the program opens with no network, as in a classroom whose network has failed:
// the server is gone and the browser is offline, and a reload still shows the window.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { launch, openProgram, serve, waitForFirstFrame } from "./harness.mjs";

let server, browser;

before(async () => {
    // A link of 64 Mbit/s, so that the page's downloads and the worker's overlap as on a school's.
    server = await serve({ bytesPerSecond: 8e6 });
    browser = await launch();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

test("after one visit a reload opens the window with no network", async () => {
    const { page, seen } = await openProgram(browser, server.origin);
    await page.evaluate(() => navigator.serviceWorker.ready);
    // Whichever asks for a file first, the page or its worker, the other gets the browser's copy
    // once the server confirms it is current: a first visit downloads each file once, on a
    // network that a class shares.
    for (const file of ["/", "/statuscodes.css", "/page.js", "/statuscodes.js", "/statuscodes.wasm",
                        "/statuscodes-serif.woff2", "/banner.jpg"]) {
        const sent = server.bodies.filter((path) => path === file).length;
        assert.equal(sent, 1, `${file} sent ${sent} times`);
    }
    await server.close();
    await page.setOfflineMode(true);
    // The worker's own fetches go past the page's offline switch; with the server gone, nothing
    // answers them either.
    const asked = server.requests.length;
    await page.reload({ waitUntil: "load" });
    const found = await waitForFirstFrame(page);
    assert.ok(found);
    assert.equal(server.requests.length, asked, "the server was asked again");
    assert.equal(await page.title(), "Биология: кодове на природозащитния статус");
    assert.deepEqual(seen.errors, []);
});
