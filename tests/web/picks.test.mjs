// Picks on the page, by mouse, keyboard and touch, read back as a user gets the text: selected,
// copied and read from the system clipboard. A second pick replaces the lines of the first.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { controls, copiedText, findWindow, launch, openProgram, serve } from "./harness.mjs";

let server, browser, page, seen, window;

before(async () => {
    server = await serve();
    browser = await launch();
    ({ page, seen } = await openProgram(browser, server.origin));
    window = await findWindow(page);
});

after(async () => {
    await browser?.close();
    await server?.close();
});

const boxPoint = () => ({ x: window.x + 200, y: window.y + 230 });
const lines = (group, entry) => `${group}\n${entry}\n`;
const normalised = (text) => text.replace(/\r\n/g, "\n");
const centre = (name) => ({ x: window.x + controls[name].x + controls[name].width / 2,
                            y: window.y + controls[name].y + controls[name].height / 2 });

test("the box starts with the reading text", async () => {
    const text = normalised(await copiedText(page, server.origin, boxPoint()));
    assert.ok(text.length > 3000, `only ${text.length} characters copied`);
    assert.match(text, /^Задача: да се създаде проект/);
    // Its fifth line is the empty one between the introduction and the categories.
    assert.equal(text.split("\n")[4], "");
});

test("a mouse pick of EN shows its group and category", async () => {
    await page.mouse.click(centre("EN").x, centre("EN").y);
    // A script error in the pick's handler leaves the box as far as the handler had got.
    assert.deepEqual(seen.errors, [], "the pick raised errors in the page");
    assert.equal(normalised(await copiedText(page, server.origin, boxPoint())),
                 lines(" Застрашен", "Застрашен (EN/Endangered) "));
});

test("a keyboard pick replaces the lines of the mouse pick", async () => {
    // From the box: Tab to the banner, Tab into the option group at the picked EN, Down to VU.
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    await page.keyboard.press("ArrowDown");
    assert.equal(normalised(await copiedText(page, server.origin, boxPoint())),
                 lines(" Застрашен", "Уязвим (VU/Vulnerable) "));
    // Down again goes on to the next group's first button, as the page's one group has it.
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    await page.keyboard.press("ArrowDown");
    assert.equal(normalised(await copiedText(page, server.origin, boxPoint())),
                 lines(" Незастрашен", "Потенциално застрашен (NT/Near Threatened) "));
});

test("Space picks the focused button of a group with none picked", async () => {
    const { page: fresh } = await openProgram(browser, server.origin);
    const origin = await findWindow(fresh);
    await fresh.keyboard.press("Tab");
    await fresh.keyboard.press("Tab");
    assert.equal(await fresh.evaluate(() => document.activeElement.value), "0");
    await fresh.keyboard.press("Space");
    assert.equal(normalised(await copiedText(fresh, server.origin,
                                             { x: origin.x + 200, y: origin.y + 230 })),
                 lines(" Изчезнал", "Изчезнал (EX/Extinct) "));
    await fresh.close();
});

test("a tap on a button picks it on a touch screen", async () => {
    const { page: touch } = await openProgram(browser, server.origin, { hasTouch: true });
    const origin = await findWindow(touch);
    await touch.touchscreen.tap(origin.x + controls.LC.x + 40, origin.y + controls.LC.y + 10);
    assert.equal(await touch.$eval("#Option1_6 input", (radio) => radio.checked), true);
    assert.equal(normalised(await copiedText(touch, server.origin,
                                             { x: origin.x + 200, y: origin.y + 230 })),
                 lines(" Незастрашен", "Незастрашен (LC/Least Concern) "));
    await touch.close();
});

test("a click anywhere in a button's coloured rectangle picks it, and a re-pick shows the same lines", async () => {
    // Option1(5), NT, 49 by 19 pixels. Its four corners, the middle of each edge, the bare
    // colour at its right edge, its caption and its round button, each after a pick of CR; then
    // NT again on NT.
    const expected = lines(" Незастрашен", "Потенциално застрашен (NT/Near Threatened) ");
    const { x, y, width, height } = controls.NT;
    const [right, bottom, middle] = [x + width - 1, y + height - 1, y + (height - 1) / 2];
    const points = [[x, y], [right, y], [x, bottom], [right, bottom], [x + 24, y], [x + 24, bottom],
                    [x, middle], [right, middle], [right - 1, middle], [x + 26, middle],
                    [x + 7, middle], [x + 7, middle]];
    for (const [index, [px, py]] of points.entries()) {
        if (index < points.length - 1)
            await page.mouse.click(centre("CR").x, centre("CR").y);
        await page.mouse.click(window.x + px, window.y + py);
        assert.equal(normalised(await copiedText(page, server.origin, boxPoint())), expected,
                     `a click at ${px},${py}`);
    }
});

test("a click just outside a button picks nothing", async () => {
    await page.mouse.click(centre("CR").x, centre("CR").y);
    // Right of NT, below LC, left of EX: the window's background.
    for (const [px, py] of [[345, 121], [320, 155], [7, 121]]) {
        await page.mouse.click(window.x + px, window.y + py);
        assert.equal(normalised(await copiedText(page, server.origin, boxPoint())),
                     lines(" Застрашен", "Критично застрашен (CR/Critically Endangered) "),
                     `a click at ${px},${py}`);
    }
});
