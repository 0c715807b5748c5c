// The window as a screen reader finds it in the page: Chromium's accessibility tree read over the
// DevTools protocol, picks through the tree and on the canvas, the announcement of a result, the
// keyboard path through the window and out of it, the elements' places over their controls, and
// axe-core over the page.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { findWindow, launch, openProgram, screenshot, serve, waitForFirstFrame } from "./harness.mjs";

const axe = createRequire(import.meta.url)("axe-core");

let server, browser, page, window, cdp;

before(async () => {
    server = await serve();
    browser = await launch();
    ({ page } = await openProgram(browser, server.origin));
    window = await findWindow(page);
    cdp = await page.createCDPSession();
    // Every text the live region is given, from the start on.
    await page.evaluate(() => {
        window.announced = [];
        const region = document.querySelector("[aria-live=polite]");
        new MutationObserver(() => window.announced.push(region.textContent))
            .observe(region, { childList: true, characterData: true, subtree: true });
    });
});

after(async () => {
    await browser?.close();
    await server?.close();
});

// The controls' rectangles in the window, in CSS pixels, from the window's control table.
const controls = {
    heading: { x: 64, y: 0, width: 305, height: 25 },
    banner: { x: 120, y: 48, width: 195, height: 33 },
    EX: { x: 8, y: 112, width: 57, height: 19 },
    EW: { x: 8, y: 136, width: 57, height: 19 },
    CR: { x: 160, y: 112, width: 49, height: 19 },
    EN: { x: 160, y: 136, width: 49, height: 19 },
    VU: { x: 160, y: 160, width: 49, height: 19 },
    NT: { x: 296, y: 112, width: 49, height: 19 },
    LC: { x: 296, y: 136, width: 49, height: 19 },
    extinct: { x: 8, y: 88, width: 113, height: 25 },
    threatened: { x: 160, y: 88, width: 113, height: 25 },
    notThreatened: { x: 296, y: 88, width: 113, height: 25 },
    box: { x: 8, y: 192, width: 449, height: 121 },
};
const codes = ["EX", "EW", "CR", "EN", "VU", "NT", "LC"];
const bannerName = "Скала на природозащитния статус";
// The colour of selected text in the window's box.
const highlight = [0x30, 0x8c, 0xc6];

// The tree's nodes that a screen reader reads, in its order, with what it says of each.
async function readTree() {
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const read = [];
    const walk = (node) => {
        const property = (name) => node.properties?.find((p) => p.name === name)?.value.value;
        const role = node.role?.value;
        if (!node.ignored && ["heading", "image", "radio", "textbox", "Canvas"].includes(role)) {
            const item = { role, name: node.name?.value ?? "" };
            if (role === "heading")
                item.level = property("level");
            if (role === "radio")
                item.checked = property("checked") === "true";
            if (role === "textbox") {
                item.value = node.value?.value;
                item.readonly = property("readonly") === true;
                item.multiline = property("multiline") === true;
            }
            read.push(item);
        }
        for (const child of node.childIds ?? [])
            walk(byId.get(child));
    };
    walk(nodes[0]);
    return read;
}

function expectedTree(checked, value) {
    const radio = (name) => ({ role: "radio", name, checked: name === checked });
    return [
        { role: "heading", name: "Кодове природозащитен статут", level: 1 },
        { role: "image", name: bannerName },
        { role: "heading", name: "Изчезнал", level: 2 },
        radio("EX"), radio("EW"),
        { role: "heading", name: "Застрашен", level: 2 },
        radio("CR"), radio("EN"), radio("VU"),
        { role: "heading", name: "Незастрашен", level: 2 },
        radio("NT"), radio("LC"),
        { role: "textbox", name: "Текст", value, readonly: true, multiline: true },
    ];
}

async function waitForTree(checked, value) {
    let tree;
    for (let i = 0; i < 50; ++i) {
        tree = await readTree();
        if (tree.find((item) => item.role === "textbox")?.value === value)
            break;
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.deepEqual(tree, expectedTree(checked, value));
}

const result = (group, entry) => `${group}\n${entry}\n`;
const enResult = result(" Застрашен", "Застрашен (EN/Endangered) ");
const lcResult = result(" Незастрашен", "Незастрашен (LC/Least Concern) ");

// The window draws on the page's next frames: what it shows is looked at until it holds, for
// up to five seconds.
async function eventually(check) {
    for (let i = 0; i < 50 && !(await check()); ++i)
        await new Promise((resolve) => setTimeout(resolve, 100));
    return check();
}

// Whether the window draws a button's round indicator checked: its centre is dark.
async function drawnChecked(code) {
    const image = await screenshot(page);
    const { x, y } = controls[code];
    const centre = image.at((window.x + x + 7) * image.scale, (window.y + y + 9) * image.scale);
    return centre.reduce((sum, value) => sum + value, 0) < 600;
}

test("the tree reads the heading, the banner, each group heading before its buttons, and the box", async () => {
    const tree = await readTree();
    const box = tree.find((item) => item.role === "textbox");
    assert.match(box.value, /^Задача: да се създаде проект/);
    assert.deepEqual(tree, expectedTree(null, box.value));
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    const described = nodes.find((node) => node.name?.value === "EN" && node.role?.value === "radio");
    assert.equal(described.description?.value, "Застрашен (EN/Endangered)");
});

test("nothing is announced at start", async () => {
    assert.deepEqual(await page.evaluate(() => window.announced), []);
    assert.equal(await page.$eval("[aria-live=polite]", (region) => region.textContent), "");
    assert.equal(await page.$$eval("[aria-live]", (regions) => regions.length), 1);
});

test("a pick through the tree's EN, as a screen reader activates it, picks EN in the window", async () => {
    assert.equal(await drawnChecked("EN"), false);
    await page.$eval("input[aria-label=EN]", (radio) => radio.click());
    await waitForTree("EN", enResult);
    assert.ok(await eventually(() => drawnChecked("EN")), "the window draws EN unchecked");
    for (const code of codes)
        assert.equal(await drawnChecked(code), code === "EN", `the window's ${code}`);
});

test("a mouse pick of LC on the canvas, at its button's right part, shows in the tree", async () => {
    await page.mouse.click(window.x + controls.LC.x + 44, window.y + controls.LC.y + 9);
    await waitForTree("LC", lcResult);
});

test("each pick is announced once, with its result", async () => {
    assert.deepEqual(await page.evaluate(() => window.announced), [enResult, lcResult]);
});

test("the page's focus follows the window's, and the window draws it where the page has it", async () => {
    // The mouse pick gave LC the window's focus, and so the page's.
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute("aria-label")), "LC");
    const region = async (name) => {
        const { x, y, width, height } = controls[name];
        const image = await screenshot(page, { x: window.x + x, y: window.y + y, width, height });
        const pixels = [];
        for (let py = 0; py < image.height; ++py)
            for (let px = 0; px < image.width; ++px)
                pixels.push(image.at(px, py).join());
        return pixels.join(" ");
    };
    for (const [name, selector] of [["EX", "input[aria-label=EX]"], ["banner", "[role=img]"]]) {
        const unfocused = await region(name);
        await page.$eval(selector, (element) => element.focus());
        assert.ok(await eventually(async () => (await region(name)) !== unfocused),
                  `the window draws no focus on ${name}`);
    }
});

// The page's focus, moved by Tab or Shift+Tab until it is on the page's body or on an element
// outside the window: the names of the elements on the way.
async function tabPath(shift) {
    const path = [];
    for (let step = 0; step < 10; ++step) {
        if (shift)
            await page.keyboard.down("Shift");
        await page.keyboard.press("Tab");
        if (shift)
            await page.keyboard.up("Shift");
        const [name, inWindow] = await page.evaluate(() => {
            const focused = document.activeElement;
            return [focused === document.body ? "body" : focused.getAttribute("aria-label") ?? focused.id,
                    focused.parentElement?.id === "controls"];
        });
        path.push(name);
        if (!inWindow)
            return path;
    }
    return path;
}

test("Tab goes through the window's stops in its order and out, and Shift+Tab back", async () => {
    // From the page's start to its body; the option buttons are one stop, at the picked button.
    await page.mouse.click(1, 1);
    assert.deepEqual(await tabPath(false), ["Текст", bannerName, "LC", "body"]);
    // Between two stops of the rest of the page, both ways.
    await page.evaluate(() => {
        for (const [id, where] of [["before", "afterbegin"], ["after", "beforeend"]])
            document.body.insertAdjacentHTML(where, `<button id="${id}">${id}</button>`);
    });
    await page.focus("#before");
    assert.deepEqual(await tabPath(false), ["Текст", bannerName, "LC", "after"]);
    assert.deepEqual(await tabPath(true), ["LC", bannerName, "Текст", "before"]);
    await page.evaluate(() => document.querySelectorAll("#before, #after").forEach((b) => b.remove()));
    // From the canvas, which has the keyboard after a right click opened the box's menu, Tab
    // goes on from the window's focus.
    await page.mouse.click(window.x + 200, window.y + 230, { button: "right" });
    await page.keyboard.press("Escape");
    assert.equal(await page.evaluate(() => document.activeElement.id), "window");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute("aria-label")),
                 bannerName);
    assert.equal(await page.$$eval("[tabindex]", (elements) =>
        elements.filter((element) => element.tabIndex > 0).length), 0);
});

test("the box's caret and selection are the window's, both ways", async () => {
    const { page: fresh } = await openProgram(browser, server.origin);
    const origin = await findWindow(fresh);
    const selection = () => fresh.$eval("textarea", (box) => [box.selectionStart, box.selectionEnd]);
    // A click into the window's box puts the page's caret where the window's is: in the first
    // line, past its first words.
    await fresh.mouse.click(origin.x + 100, origin.y + 200);
    const [start, end] = await selection();
    assert.ok(start > 0 && start < 60 && end === start, `the caret at ${start}..${end}`);
    // Ctrl+A in the page's box selects the text in the window, which draws it selected.
    await fresh.keyboard.down("Control");
    await fresh.keyboard.press("KeyA");
    await fresh.keyboard.up("Control");
    const length = await fresh.$eval("textarea", (box) => box.value.length);
    assert.deepEqual(await selection(), [0, length]);
    const { x, y, width, height } = controls.box;
    const image = await screenshot(fresh, { x: origin.x + x, y: origin.y + y, width, height });
    assert.ok(image.find(highlight), "the window draws no selection in its box");
    await fresh.close();
});

// Each element's rectangle on the page, whether a mouse press there reaches the canvas, and
// whether it is seen.
async function placedElements(page) {
    return page.$$eval("#controls > :not([aria-live])", (elements) =>
        elements.map((element) => {
            const { x, y, width, height } = element.getBoundingClientRect();
            const under = document.elementFromPoint(x + width / 2, y + height / 2);
            return { x, y, width, height, underMouse: under.id, opacity: getComputedStyle(element).opacity };
        }));
}

async function settledWindow(page, scale) {
    let canvas, drawn;
    for (let i = 0; i < 100; ++i) {
        canvas = await page.$eval("#window", (element) => {
            const { x, y } = element.getBoundingClientRect();
            return { x, y };
        });
        drawn = await waitForFirstFrame(page);
        if (Math.abs(drawn.x - canvas.x) <= 1 / scale && Math.abs(drawn.y - canvas.y) <= 1 / scale)
            return canvas;
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.fail(`the window drawn at ${drawn.x},${drawn.y}, the canvas at ${canvas.x},${canvas.y}`);
}

for (const deviceScaleFactor of [1, 2]) {
    test(`each element lies over its control at device pixel ratio ${deviceScaleFactor}, at two page sizes`, async () => {
        const { page: scaled } = await openProgram(browser, server.origin, { deviceScaleFactor });
        const names = ["box", "banner", ...codes, "heading", "extinct", "threatened", "notThreatened"];
        for (const [width, height] of [[800, 600], [777, 555]]) {
            await scaled.setViewport({ width, height, deviceScaleFactor });
            // The window fills the canvas, which lies on whole device pixels; the page places it
            // anew once it has seen the resize.
            const origin = await settledWindow(scaled, deviceScaleFactor);
            const placed = await placedElements(scaled);
            assert.equal(placed.length, names.length);
            for (const [i, name] of names.entries()) {
                const control = controls[name];
                assert.deepEqual(placed[i], { x: origin.x + control.x, y: origin.y + control.y,
                                              width: control.width, height: control.height,
                                              underMouse: "window", opacity: "0" },
                                 `${name} at ${width} by ${height}`);
            }
        }
        await scaled.close();
    });
}

test("axe-core finds no violation, at start and after a pick", async () => {
    const { page: fresh } = await openProgram(browser, server.origin);
    await fresh.evaluate(axe.source);
    const check = async () => {
        const { violations, passes, incomplete } = await fresh.evaluate(() => axe.run(document));
        const ids = (rules) => rules.map((rule) => rule.id).join(", ");
        console.log(`axe-core ${axe.version}: passed ${passes.length} rules (${ids(passes)}); ` +
                    `incomplete: [${ids(incomplete)}]; violations: [${ids(violations)}]`);
        assert.deepEqual(violations.map((rule) => ({ id: rule.id, nodes: rule.nodes.map((node) => node.html) })), []);
    };
    await check();
    await fresh.$eval("input[aria-label=EN]", (radio) => radio.click());
    await check();
    await fresh.close();
});
