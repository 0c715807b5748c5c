// The page in Debian's Firefox ESR, over WebDriver BiDi, in a window on an X server (the cases
// that the engines share, text-only zoom among them, are engines.test.mjs's): on the views a
// pupil has, the window as designed or flowing into one column; and on paper.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { background, hex, labelColour, launchFirefox, noticeShown, openProgram, printed,
         scrollForAMoment, serve, viewFaults, viewLayout, views, withoutOfflineCopy } from "./harness.mjs";

let server, browser;

before(async () => {
    server = await serve();
    browser = await launchFirefox();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

const lines = (group, entry) => `${group}\n${entry}\n`;

// Firefox's WebDriver gives the page no touch screen: a click stands for the tap.
for (const view of views) {
    test(`in ${view.name}, ${view.width} by ${view.height}, every control is reachable and a click picks`, async () => {
        const { page: viewed } = await openProgram(browser, server.origin, {
            width: view.width, height: view.height, deviceScaleFactor: view.deviceScaleFactor,
            beforePage: withoutOfflineCopy });
        try {
            await noticeShown(viewed);
            if (view.scrolledOnce)
                await scrollForAMoment(viewed);
            assert.deepEqual(viewFaults(await viewLayout(viewed), view), []);
            await (await viewed.$("#Option1_3")).click();
            assert.equal(await viewed.$eval("#Text1_0", (box) => box.value),
                         lines(" Застрашен", "Застрашен (EN/Endangered) "));
        } finally {
            await viewed.close();
        }
    });
}

test("printed on A4, the window keeps its colours and the box its whole text", async () => {
    const reading = (await readFile(join(process.env.STATUSCODES_SOURCE_DIR, "assets", "reading-text.txt"), "utf8"))
        .split(/\r?\n/).filter((line) => line);
    const words = (text) => text.replace(/\s+/g, " ").trim();
    const { page: fresh } = await openProgram(browser, server.origin, { width: 900, height: 700 });
    const { pages, text, colours } = await printed(fresh);
    await fresh.close();
    assert.equal(pages, 1);
    for (const line of [reading[0], reading.at(-1)])
        assert.ok(words(text).includes(words(line)), `the printed text lacks "${line}"`);
    for (const colour of [labelColour, background, [0xc0, 0, 0], [0xff, 0xff, 0], [0x80, 0xff, 0x80]])
        assert.ok(colours.has(hex(colour)), `no ${hex(colour)} on the printed page`);
});
