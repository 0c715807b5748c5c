// The page in Debian's Firefox ESR, over WebDriver BiDi, in a window on an X server (the cases
// that all three engines share are engines.test.mjs's): on the views a pupil has, the window as
// designed or flowing into one column; with the text alone enlarged to 200 %, every caption
// whole in its box; and on paper.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { background, hex, labelColour, launchFirefox, noticeShown, openProgram, printed, serve,
         viewFaults, viewLayout, views, withoutOfflineCopy } from "./harness.mjs";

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
            assert.deepEqual(viewFaults(await viewLayout(viewed), view), []);
            await (await viewed.$("#Option1_3")).click();
            assert.equal(await viewed.$eval("#Text1_0", (box) => box.value),
                         lines(" Застрашен", "Застрашен (EN/Endangered) "));
        } finally {
            await viewed.close();
        }
    });
}

// Firefox's text-only zoom, as its system text scale gives it: the window grows with the text
// where it fits the view, and flows into one column where it does not.
test("with the text alone at 200 %, no caption overlaps another or is cut off", async () => {
    const zoomed = await launchFirefox({ "ui.textScaleFactor": 200, "browser.display.os-zoom-behavior": 2 });
    try {
        for (const [width, height, designed] of [[1200, 900, true], [800, 600, false]]) {
            const { page: viewed } = await openProgram(zoomed, server.origin, { width, height });
            const { captions, flowing } = await viewed.evaluate(() => ({
                flowing: getComputedStyle(document.getElementById("StatusForm")).display === "grid",
                captions: [...document.querySelectorAll("#StatusForm h1, #StatusForm h2, #StatusForm label > span")]
                    .map((element) => {
                        const range = document.createRange();
                        range.selectNodeContents(element);
                        const text = range.getBoundingClientRect();
                        const box = (element.closest("label") ?? element).getBoundingClientRect();
                        const form = document.getElementById("StatusForm").getBoundingClientRect();
                        return { caption: element.textContent, height: text.height,
                                 text: { left: text.left, top: text.top, right: text.right, bottom: text.bottom },
                                 inBox: text.left >= box.left && text.right <= box.right
                                     && text.top >= box.top && text.bottom <= box.bottom,
                                 inWindow: box.left >= form.left && box.right <= form.right
                                     && box.top >= form.top && box.bottom <= form.bottom
                                     && box.right <= document.documentElement.clientWidth };
                    }),
            }));
            await viewed.close();
            assert.equal(flowing, !designed, `the window at ${width} by ${height}`);
            assert.equal(captions.length, 11);
            for (const { caption, height: lineHeight, inBox, inWindow } of captions) {
                assert.ok(lineHeight >= 36, `"${caption}" is ${lineHeight} px high: the text is not enlarged`);
                assert.ok(inBox, `"${caption}" reaches out of its box at ${width} by ${height}`);
                assert.ok(inWindow, `"${caption}"'s box is cut off at ${width} by ${height}`);
            }
            for (const [i, one] of captions.entries()) {
                for (const other of captions.slice(i + 1)) {
                    const overlap = one.text.left < other.text.right && other.text.left < one.text.right
                        && one.text.top < other.text.bottom && other.text.top < one.text.bottom;
                    assert.ok(!overlap, `"${one.caption}" over "${other.caption}" at ${width} by ${height}`);
                }
            }
        }
    } finally {
        await zoomed.close();
    }
});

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
