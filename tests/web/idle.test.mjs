// Once the window is drawn the page rests until something changes, also where the page has fewer
// device pixels than CSS pixels (zoomed out): Qt asks the browser for an animation frame for each
// paint, so the frames asked for count the paints.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { launch, openProgram, serve } from "./harness.mjs";

let server, browser;

before(async () => {
    server = await serve();
    browser = await launch();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

function countFrameRequests() {
    window.frameRequests = 0;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => {
        ++window.frameRequests;
        return request(callback);
    };
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

for (const deviceScaleFactor of [0.8, 0.9, 1]) {
    test(`at ${deviceScaleFactor} device pixels to the CSS pixel the page rests once drawn`, async (t) => {
        const { page } = await openProgram(browser, server.origin,
                                           { deviceScaleFactor, beforePage: countFrameRequests });
        try {
            await pause(1000);
            const before = await page.evaluate(() => window.frameRequests);
            const busyBefore = (await page.metrics()).TaskDuration;
            await pause(3000);
            const frames = await page.evaluate(() => window.frameRequests) - before;
            const busy = (await page.metrics()).TaskDuration - busyBefore;
            t.diagnostic(`${frames} frames asked for, the main thread busy ${busy.toFixed(2)} s`);
            // Nothing in the window moves by itself (the read-only text box shows no caret); a
            // paint on every frame would ask for about 180 frames in these three seconds.
            assert.ok(frames <= 2, `${frames} frames asked for in 3 s, the main thread ` +
                                   `busy ${busy.toFixed(2)} s of them`);
        } finally {
            await page.close();
        }
    });
}
