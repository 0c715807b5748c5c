// Once the window is drawn the page rests until something changes, at every density from a page
// zoomed out to a dense screen, and again a few seconds after a pick: no animation frame is asked
// for, and no style or layout is worked out again.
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

// What the page did in three seconds of nobody touching it.
async function restingWork(page) {
    const before = await page.metrics();
    const frames = await page.evaluate(() => window.frameRequests);
    await pause(3000);
    const after = await page.metrics();
    return {
        frames: await page.evaluate(() => window.frameRequests) - frames,
        layouts: after.LayoutCount - before.LayoutCount,
        styles: after.RecalcStyleCount - before.RecalcStyleCount,
    };
}

for (const deviceScaleFactor of [0.75, 1, 2]) {
    test(`at ${deviceScaleFactor} device pixels to the CSS pixel the page rests once drawn, and after a pick`, async (t) => {
        const { page } = await openProgram(browser, server.origin,
                                           { deviceScaleFactor, beforePage: countFrameRequests });
        try {
            await pause(1000);
            const resting = await restingWork(page);
            t.diagnostic(`at rest: ${JSON.stringify(resting)}`);
            assert.deepEqual(resting, { frames: 0, layouts: 0, styles: 0 });
            await page.$eval("#Option1_3 input", (radio) => radio.click());
            // The announcement of the pick is taken back once spoken; then all rests again.
            await page.waitForFunction(() => document.getElementById("announcement").textContent === "",
                                       { timeout: 10000 });
            await pause(500);
            const picked = await restingWork(page);
            t.diagnostic(`after a pick: ${JSON.stringify(picked)}`);
            assert.deepEqual(picked, { frames: 0, layouts: 0, styles: 0 });
        } finally {
            await page.close();
        }
    });
}
