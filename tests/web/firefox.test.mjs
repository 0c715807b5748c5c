// The page in a second browser: Debian's Firefox ESR, over WebDriver BiDi, in a window on an X
// server. The window shows as designed, a mouse pick and a keyboard pick show their lines (read
// from the box through the page, as Firefox has no DevTools clipboard), and Tab goes through the
// window and out of it.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { background, controls, findWindow, hex, labelColour, launchFirefox, openProgram, serve,
         windowSize } from "./harness.mjs";

let server, browser, page, seen, window;

before(async () => {
    server = await serve();
    browser = await launchFirefox();
    ({ page, seen } = await openProgram(browser, server.origin, { width: 900, height: 700 }));
    window = await findWindow(page);
});

after(async () => {
    await browser?.close();
    await server?.close();
});

const boxValue = () => page.$eval("#Text1_0", (box) => box.value);
const lines = (group, entry) => `${group}\n${entry}\n`;

test("the window shows centred, in its colours, with no console error", async () => {
    assert.deepEqual(seen.errors, []);
    assert.deepEqual({ x: window.x, y: window.y },
                     { x: Math.round((900 - windowSize.width) / 2), y: Math.round((700 - windowSize.height) / 2) });
    const at = (name, dx, dy) => hex(window.image.at(window.x + controls[name].x + dx,
                                                     window.y + controls[name].y + dy));
    assert.equal(at("heading", 1, 1), hex(labelColour));
    assert.equal(at("notThreatened", 111, 1), hex(labelColour));
    assert.equal(at("EX", 55, 1), hex([0xc0, 0, 0]));
    assert.equal(at("VU", 47, 17), hex([0xff, 0xff, 0x80]));
    assert.equal(at("LC", 47, 9), hex([0x80, 0xff, 0x80]));
    assert.equal(hex(window.image.at(window.x + 455, window.y + 180)), hex(background));
    assert.match(await boxValue(), /^Задача: да се създаде проект/);
    assert.equal(await page.evaluate(() => document.activeElement.id), "Text1_0");
    assert.equal(await page.title(), "www.iucnredlist.org Биология: кодове на природозащитния статус");
});

test("a mouse pick at a button's corner shows its group and category", async () => {
    await page.mouse.click(window.x + controls.EN.x + controls.EN.width - 1,
                           window.y + controls.EN.y + controls.EN.height - 1);
    assert.deepEqual(seen.errors, [], "the pick raised errors in the page");
    assert.equal(await boxValue(), lines(" Застрашен", "Застрашен (EN/Endangered) "));
});

test("a keyboard pick replaces the lines of the mouse pick", async () => {
    // The mouse pick left the focus on EN: Down moves the pick to VU, as Firefox's group has it.
    await page.keyboard.press("ArrowDown");
    assert.equal(await boxValue(), lines(" Застрашен", "Уязвим (VU/Vulnerable) "));
});

test("Tab goes through the box, the banner and the option group, and out", async () => {
    await page.evaluate(() => {
        document.body.insertAdjacentHTML("afterbegin", '<button id="before">before</button>');
        document.body.insertAdjacentHTML("beforeend", '<button id="after">after</button>');
    });
    await page.focus("#before");
    const path = [];
    for (let step = 0; step < 4; ++step) {
        await page.keyboard.press("Tab");
        path.push(await page.evaluate(() => (document.activeElement.closest("label") ?? document.activeElement).id));
    }
    assert.deepEqual(path, ["Text1_0", "Picture1", "Option1_4", "after"]);
});
