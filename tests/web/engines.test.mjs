// The page in the three engines a school's pupils meet: headless Chromium, Debian's Firefox ESR
// over WebDriver BiDi and Debian's WebKitGTK (Safari's engine) over classic WebDriver, each of
// the last two on an X server of its own. One table of cases over the engines: the window shows
// as designed, the box's page keys, a mouse pick and a keyboard pick show their lines (read
// from the box through the page), the focus ring after an arrow key, Tab through the window and
// out of it, the captions whole with the text alone at 200 % (in the engines that can enlarge it
// alone), the word under a site's security policy that refuses WebAssembly, and a first visit
// that downloads each file once, the program by the preload that the page's script takes up,
// and then opens with no network.
import { describe, test, before, after } from "node:test";
import assert from "node:assert/strict";
import { background, controls, findWindow, hex, labelColour, launch, launchFirefox, launchWebKit,
         openProgram, screenshot, serve, waitForFirstFrame, windowSize } from "./harness.mjs";

// `console`: whether the engine's driver reports the page's console; WebKit's does not.
// `textOnlyZoom`: a browser of the engine with its text alone at 200 %: Firefox's system text
// scale, and WebKit's "Zoom text only" with Ctrl++ (to 207 %). Chromium has none: its font
// size setting changes only the text whose size a page leaves to it.
const engines = [
    { name: "Chromium", start: () => launch(), console: true },
    { name: "Firefox", start: launchFirefox, console: true,
      textOnlyZoom: () => launchFirefox({ "ui.textScaleFactor": 200, "browser.display.os-zoom-behavior": 2 }) },
    { name: "WebKit", start: launchWebKit, console: false,
      textOnlyZoom: () => launchWebKit({ textOnlyZoom: true }) },
];

const viewport = { width: 900, height: 700 };
const lines = (group, entry) => `${group}\n${entry}\n`;

// The screen pixels of a control's rectangle and 3 pixels around it, where a focus ring shows.
async function pixelsAround(page, window, name) {
    const image = await screenshot(page);
    const { x, y, width, height } = controls[name];
    const pixels = [];
    for (let py = y - 3; py < y + height + 3; ++py)
        for (let px = x - 3; px < x + width + 3; ++px)
            pixels.push(image.at(window.x + px, window.y + py).join());
    return pixels.join(" ");
}

// The page's errors from the moment this is called, in every engine alike.
const countErrors = (page) => page.evaluate(() => {
    window.pageErrors = [];
    window.addEventListener("error", (event) => window.pageErrors.push(String(event.message)));
    window.addEventListener("unhandledrejection", (event) => window.pageErrors.push(String(event.reason)));
});
const pageErrors = (page) => page.evaluate(() => window.pageErrors);

for (const engine of engines) {
    describe(engine.name, () => {
        let server, browser, page, seen, window;
        const boxValue = () => page.$eval("#Text1_0", (box) => box.value);

        before(async () => {
            server = await serve();
            browser = await engine.start();
            ({ page, seen } = await openProgram(browser, server.origin, viewport));
            window = await findWindow(page);
            await countErrors(page);
        });

        after(async () => {
            await browser?.close();
            await server?.close();
        });

        test("the window shows centred, in its colours, the box focused", async () => {
            assert.deepEqual(seen.errors, []);
            assert.deepEqual({ x: window.x, y: window.y },
                             { x: Math.round((viewport.width - windowSize.width) / 2),
                               y: Math.round((viewport.height - windowSize.height) / 2) });
            const at = (name, dx, dy) => hex(window.image.at(window.x + controls[name].x + dx,
                                                             window.y + controls[name].y + dy));
            assert.equal(at("heading", 1, 1), hex(labelColour));
            assert.equal(at("notThreatened", 111, 1), hex(labelColour));
            assert.equal(at("EX", 55, 1), hex([0xc0, 0, 0]));
            assert.equal(at("VU", 47, 17), hex([0xff, 0xff, 0x80]));
            assert.equal(at("LC", 47, 9), hex([0x80, 0xff, 0x80]));
            assert.equal(hex(window.image.at(window.x + 455, window.y + 180)), hex(background));
            // Each control at its designed rectangle.
            const ids = { box: "Text1_0", banner: "Picture1", heading: "Label1_0", extinct: "Label1_1",
                          threatened: "Label1_2", notThreatened: "Label1_3" };
            ["EX", "EW", "CR", "EN", "VU", "NT", "LC"].forEach((code, i) => { ids[code] = `Option1_${i}`; });
            for (const [name, id] of Object.entries(ids)) {
                const placed = await page.$eval("#" + id, (element) => {
                    const { x, y, width, height } = element.getBoundingClientRect();
                    return { x, y, width, height };
                });
                const { x, y, width, height } = controls[name];
                assert.deepEqual(placed, { x: window.x + x, y: window.y + y, width, height }, name);
            }
            assert.match(await boxValue(), /^Задача: да се създаде проект/);
            assert.equal(await page.evaluate(() => document.activeElement.id), "Text1_0");
            assert.equal(await page.title(), "Биология: кодове на природозащитния статус");
        });

        test("PageDown and PageUp scroll the box's reading text down and back up, page by page", async () => {
            const scrollTop = () => page.$eval("#Text1_0", (box) => box.scrollTop);
            // Firefox moves the caret a page and the view follows it, the others scroll the
            // view a page: either way each key scrolls further. An engine may animate it over
            // the next frames; the next key comes once the box has come to rest, where two
            // readings 100 ms apart agree.
            for (const [key, sign] of [["PageDown", 1], ["PageDown", 1], ["PageUp", -1], ["PageUp", -1]]) {
                const from = await scrollTop();
                await page.keyboard.press(key);
                await page.waitForFunction((from, sign) => {
                    const now = document.getElementById("Text1_0").scrollTop;
                    const resting = now === window.lastScrollTop;
                    window.lastScrollTop = now;
                    return resting && sign * (now - from) > 0;
                }, { timeout: 10000, polling: 100 }, from, sign)
                    .catch(() => assert.fail(`${key} did not scroll the box from ${from} within 10 s`));
            }
        });

        test("a mouse pick at a button's corner shows its group and category", async () => {
            await page.mouse.click(window.x + controls.EN.x + controls.EN.width - 1,
                                   window.y + controls.EN.y + controls.EN.height - 1);
            assert.equal(await boxValue(), lines(" Застрашен", "Застрашен (EN/Endangered) "));
            assert.deepEqual([...seen.errors, ...await pageErrors(page)], [], "the pick raised errors in the page");
        });

        test("a keyboard pick replaces the lines of the mouse pick, and the focus ring shows on it", async () => {
            // The mouse pick left the focus on EN: Down moves the pick to VU.
            await page.keyboard.press("ArrowDown");
            assert.equal(await boxValue(), lines(" Застрашен", "Уязвим (VU/Vulnerable) "));
            assert.equal(await page.evaluate(() => document.activeElement.closest("label")?.id), "Option1_4");
            const focused = await pixelsAround(page, window, "VU");
            await page.evaluate(() => document.activeElement.blur());
            assert.notEqual(await pixelsAround(page, window, "VU"), focused, "no focus ring on VU after Down");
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

        // The engine's text-only zoom: the window grows with the text where it fits the view, and
        // flows into one column where it does not.
        test("with the text alone at 200 %, no caption overlaps another or is cut off",
             { skip: !engine.textOnlyZoom && "Chromium has no text-only zoom" }, async () => {
            const zoomed = await engine.textOnlyZoom();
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

        test("under a site's security policy that refuses WebAssembly, the page names the policy, not a damaged file", async () => {
            const site = await serve({ alter: (path, headers, body) => ({
                headers: { ...headers, "Content-Security-Policy": "default-src 'self'" }, body }) });
            // A browser of its own: WebKit's driver has one page at a time.
            const fresh = await engine.start();
            try {
                const refused = await fresh.newPage();
                await refused.goto(site.origin + "/", { waitUntil: "load" });
                const said = await refused.waitForFunction(() => {
                    const shown = [...document.querySelectorAll("#message p")].filter((paragraph) => !paragraph.hidden);
                    return shown.length > 0 && shown[0].id !== "loading" && shown[0].id;
                }, { timeout: 15000, polling: 100 }).then((handle) => handle.jsonValue(),
                                                          () => assert.fail("no word within 15 s"));
                assert.equal(said, "policy");
                assert.equal(await refused.$eval("#StatusForm", (form) => form.children.length), 0);
            } finally {
                await fresh.close();
                await site.close();
            }
        });

        test("a first visit downloads each file once, with no console warning, and then opens with no network", async () => {
            // A browser of its own, which has not seen the page, and a server of its own that
            // tells the page's downloads from its worker's: the worker's own for the offline copy
            // are apart.
            const fresh = await engine.start();
            const site = await serve();
            try {
                const said = [];
                const visit = await fresh.newPage();
                visit.on("console", (message) => {
                    if (["error", "warn"].includes(message.type()))
                        said.push(`${message.type()}: ${message.text()}`);
                });
                await visit.setViewport(viewport);
                await visit.goto(site.origin + "/", { waitUntil: "load" });
                await waitForFirstFrame(visit);
                await visit.evaluate(() => navigator.serviceWorker.ready);
                const byPage = site.bodiesFrom.filter(({ referrer }) => !referrer.endsWith("/service-worker.js"))
                    .map(({ path }) => path);
                for (const file of ["/", "/statuscodes.css", "/page.js", "/statuscodes.js", "/statuscodes.wasm",
                                    "/statuscodes-serif.woff2", "/banner.jpg"]) {
                    const sent = byPage.filter((path) => path === file).length;
                    assert.equal(sent, 1, `${file} sent to the page ${sent} times`);
                }
                // Once, and by the preload in the page's head, which the page's script took up:
                // the program is asked for before that script has come in.
                assert.deepEqual(await visit.evaluate(() => performance.getEntriesByType("resource")
                    .filter((entry) => entry.name.endsWith("/statuscodes.wasm"))
                    .map((entry) => entry.initiatorType)), ["link"],
                                 "the page's program not fetched once, by its preload");
                await site.close();
                const asked = site.requests.length;
                await visit.reload({ waitUntil: "load" });
                await waitForFirstFrame(visit);
                assert.equal(site.requests.length, asked, "the server was asked again");
                assert.equal(await visit.evaluate(() => !!navigator.serviceWorker.controller), true);
                // A preload that the page did not take up would have been downloaded beside the
                // page's own request, which the counts above catch in every engine; the engines
                // whose console is reported have warned of nothing either.
                if (engine.console)
                    assert.deepEqual(said, []);
            } finally {
                await fresh.close();
                await site.close();
            }
        });
    });
}
