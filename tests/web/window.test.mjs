// The window in the page: 461 by 322 CSS pixels, centred and centred again when the page is
// resized, in its designed colours at each control's rectangle, its captions and headings in
// the window's font, and the text box scrolled to its first line. On every view a pupil has, the
// window as designed where it fits, and flowing into one column where it does not; and on paper,
// in its colours with the box's whole text.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { background, controls, findWindow, hex, labelColour, launch, noticeShown, openProgram,
         printed, screenshot, scrollForAMoment, serve, viewFaults, viewLayout, views, windowSize,
         withoutOfflineCopy } from "./harness.mjs";

let server, browser, page;

before(async () => {
    server = await serve();
    browser = await launch();
    ({ page } = await openProgram(browser, server.origin, { width: 900, height: 700 }));
});

after(async () => {
    await browser?.close();
    await server?.close();
});

async function expectCentred(width, height) {
    const found = await findWindow(page);
    assert.ok(found, `no window in a ${width} x ${height} page`);
    // Half a pixel of odd room goes right and down, so that the window stays on whole pixels.
    assert.deepEqual({ x: found.x, y: found.y },
                     { x: Math.round((width - windowSize.width) / 2),
                       y: Math.round((height - windowSize.height) / 2) },
                     `window at ${found.x},${found.y} in a ${width} x ${height} page`);
    const form = await page.$eval("#StatusForm", (element) => element.getBoundingClientRect().toJSON());
    assert.deepEqual({ x: form.x, y: form.y, width: form.width, height: form.height },
                     { x: found.x, y: found.y, ...windowSize });
}

test("the window is centred in the page, and again when the page is resized", async () => {
    await expectCentred(900, 700);
    for (const [width, height] of [[1280, 800], [500, 400], [1024, 767]]) {
        await page.setViewport({ width, height });
        await expectCentred(width, height);
    }
    // A page smaller than the window keeps the window's top-left corner in it.
    await page.setViewport({ width: 400, height: 300 });
    assert.deepEqual(await page.$eval("#StatusForm", (element) => {
        const { x, y } = element.getBoundingClientRect();
        return { x, y };
    }), { x: 0, y: 0 });
    await page.setViewport({ width: 900, height: 700 });
});

test("each control fills its rectangle with its colour, edge to edge", async () => {
    const { x, y, image } = await findWindow(page);
    const at = (px, py) => hex(image.at(x + px, y + py));
    const coloured = [["heading", labelColour], ["extinct", labelColour],
                      ["threatened", labelColour], ["notThreatened", labelColour],
                      ["EX", [0xc0, 0, 0]], ["EW", [0xff, 0, 0]], ["CR", [0xc0, 0xc0, 0]],
                      ["EN", [0xff, 0xff, 0]], ["VU", [0xff, 0xff, 0x80]], ["NT", [0, 0xc0, 0]],
                      ["LC", [0x80, 0xff, 0x80]]];
    for (const [name, colour] of coloured) {
        const rect = controls[name];
        // The four corners and the right edge's middle, clear of captions and round buttons;
        // the group headings' bottom row lies under their first button.
        const bottom = name === "extinct" || name === "threatened" || name === "notThreatened"
            ? rect.height - 2 : rect.height - 1;
        for (const [px, py] of [[0, 0], [rect.width - 1, 0], [0, bottom], [rect.width - 1, bottom],
                                [rect.width - 2, rect.height >> 1]])
            assert.equal(at(rect.x + px, rect.y + py), hex(colour), `${name} at ${px},${py} of it`);
        // Just outside it, the window's background.
        if (name !== "heading")
            assert.equal(at(rect.x + rect.width, rect.y + (rect.height >> 1)), hex(background),
                         `right of ${name}`);
    }
    // The first button of each group lies over the bottom row of its heading.
    for (const [heading, first, colour] of [["extinct", "EX", [0xc0, 0, 0]],
                                            ["threatened", "CR", [0xc0, 0xc0, 0]],
                                            ["notThreatened", "NT", [0, 0xc0, 0]]])
        assert.equal(at(controls[first].x + 1, controls[heading].y + controls[heading].height - 1),
                     hex(colour), `${first} over ${heading}`);
    for (const [px, py] of [[2, 2], [455, 180], [458, 319], [100, 60], [100, 120]])
        assert.equal(at(px, py), hex(background), `background at ${px},${py}`);
});

test("the captions and headings are set in the window's font, and each fits its rectangle", async () => {
    const texts = await page.$$eval("#StatusForm h1, #StatusForm h2, #StatusForm label > span",
        (elements) => elements.map((element) => {
            const range = document.createRange();
            range.selectNodeContents(element);
            const text = range.getBoundingClientRect();
            const box = (element.closest("label") ?? element).getBoundingClientRect();
            return { text: element.textContent, family: getComputedStyle(element).fontFamily,
                     size: getComputedStyle(element).fontSize,
                     fits: text.left >= box.left && text.right <= box.right
                         && text.top >= box.top && text.bottom <= box.bottom };
        }));
    assert.equal(texts.length, 11);
    for (const { text, family, size, fits } of texts) {
        assert.match(family, /^"Statuscodes Serif"/, text);
        assert.equal(size, "16px", text);
        assert.ok(fits, `"${text}" reaches out of its rectangle`);
    }
    assert.ok(await page.evaluate(() => document.fonts.check('16px "Statuscodes Serif"',
                                                             "Кодове природозащитен статут")));
});

test("the text box starts at its first line with its caret at the start, focused", async () => {
    const box = await page.$eval("#Text1_0", (element) => ({
        focused: document.activeElement === element, start: element.selectionStart,
        end: element.selectionEnd, scrollTop: element.scrollTop,
        scrolls: element.scrollHeight > element.clientHeight,
        overflowY: getComputedStyle(element).overflowY, overflowX: getComputedStyle(element).overflowX,
        readOnly: element.readOnly, first: element.value.split("\n")[0],
    }));
    assert.deepEqual(box, { focused: true, start: 0, end: 0, scrollTop: 0, scrolls: true,
                            overflowY: "scroll", overflowX: "hidden", readOnly: true,
                            first: "Задача: да се създаде проект, който свързва предметите биология и информатика." });
    // The box's first line shows in its top left corner: dark text on its white ground.
    const { x, y, width } = controls.box;
    const origin = await findWindow(page);
    const image = await screenshot(page, { x: origin.x + x, y: origin.y + y, width, height: 24 });
    let dark = 0;
    for (let py = 0; py < image.height; ++py)
        for (let px = 0; px < 100; ++px)
            dark += image.at(px, py).every((value) => value < 100) ? 1 : 0;
    assert.ok(dark > 40, `only ${dark} dark pixels where the first line begins`);
});

test("the hidden text box and list are there for the handler, and never shown", async () => {
    const hidden = await page.$$eval("#Text1_1, #List1_0", (elements) => elements.map((element) => ({
        id: element.id, shown: element.getClientRects().length > 0, focusable: element.tabIndex >= 0,
    })));
    assert.deepEqual(hidden, [{ id: "Text1_1", shown: false, focusable: true },
                              { id: "List1_0", shown: false, focusable: false }]);
    // Entries as the handler reads them: with their trailing blanks, in the table's order.
    const entries = await page.$$eval("#List1_0 option", (options) => options.map((o) => o.textContent));
    assert.equal(entries.length, 8);
    assert.equal(entries[3], "Застрашен (EN/Endangered) ");
    assert.equal(entries[7], "Недостатъчно проучен (DD/Data Deficient)");
    assert.match(await page.$eval("#Text1_1", (box) => box.value), /^Неприятното в това да си първият/);
});

for (const view of views) {
    test(`in ${view.name}, ${view.width} by ${view.height}, every control is reachable and a ${view.touch ? "tap" : "click"} picks`, async () => {
        const { page: viewed } = await openProgram(browser, server.origin, {
            width: view.width, height: view.height, deviceScaleFactor: view.deviceScaleFactor,
            hasTouch: view.touch, isMobile: view.touch, beforePage: withoutOfflineCopy });
        try {
            await noticeShown(viewed);
            if (view.scrolledOnce)
                await scrollForAMoment(viewed);
            assert.deepEqual(viewFaults(await viewLayout(viewed), view), []);
            const en = await viewed.$("#Option1_3");
            await (view.touch ? en.tap() : en.click());
            assert.equal(await viewed.$eval("#Text1_0", (box) => box.value),
                         " Застрашен\nЗастрашен (EN/Endangered) \n");
        } finally {
            await viewed.close();
        }
    });
}

// The reading text's lines with their blanks run together, as a PDF's text gives them back.
const words = (text) => text.replace(/\s+/g, " ").trim();

test("printed on A4, the window keeps its colours and the box its whole text, on one page", async () => {
    const reading = (await readFile(join(process.env.STATUSCODES_SOURCE_DIR, "assets", "reading-text.txt"), "utf8"))
        .split(/\r?\n/).filter((line) => line);
    const { pages, text, colours } = await printed(page);
    assert.equal(pages, 1);
    const printedWords = words(text);
    for (const line of [reading[0], reading.at(-1)])
        assert.ok(printedWords.includes(words(line)), `the printed text lacks "${line}"`);
    for (const colour of [labelColour, background, [0xc0, 0, 0], [0xff, 0, 0], [0xc0, 0xc0, 0],
                          [0xff, 0xff, 0], [0xff, 0xff, 0x80], [0, 0xc0, 0], [0x80, 0xff, 0x80]])
        assert.ok(colours.has(hex(colour)), `no ${hex(colour)} on the printed page`);
});
