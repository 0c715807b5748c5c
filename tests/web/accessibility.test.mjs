// The window as a screen reader finds it in the page: Chromium's accessibility tree read over the
// DevTools protocol, with each column's buttons in a group named by its heading, picks through
// the tree and by mouse, the announcement of a result, the keyboard path through the window and
// out of it, the focus drawn where it is, each element at its control's rectangle, and axe-core
// over the page.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { controls, findWindow, launch, openProgram, screenshot, serve } from "./harness.mjs";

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

const codes = ["EX", "EW", "CR", "EN", "VU", "NT", "LC"];
const bannerName = "Скала на природозащитния статус";
const boxName = "Текст и резултат от избора";
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The tree's nodes that a screen reader reads as controls, in its order, with what it says of
// each, and the groups with the controls inside them. A name's leading blank is not heard.
async function readTree() {
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const walk = (node, read) => {
        const property = (name) => node.properties?.find((p) => p.name === name)?.value.value;
        const role = node.role?.value;
        if (!node.ignored && role === "group") {
            const group = { role, name: (node.name?.value ?? "").trim(), controls: [] };
            read.push(group);
            for (const child of node.childIds ?? [])
                walk(byId.get(child), group.controls);
            return read;
        }
        if (!node.ignored && ["heading", "image", "radio", "textbox"].includes(role)) {
            const item = { role, name: (node.name?.value ?? "").trim() };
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
            walk(byId.get(child), read);
        return read;
    };
    return walk(nodes[0], []);
}

function expectedTree(checked, value) {
    const radio = (name) => ({ role: "radio", name, checked: name === checked });
    const group = (name, codes) => ({ role: "group", name, controls: codes.map(radio) });
    return [
        { role: "heading", name: "Кодове природозащитен статут", level: 1 },
        { role: "image", name: bannerName },
        { role: "heading", name: "Изчезнал", level: 2 },
        group("Изчезнал", ["EX", "EW"]),
        { role: "heading", name: "Застрашен", level: 2 },
        group("Застрашен", ["CR", "EN", "VU"]),
        { role: "heading", name: "Незастрашен", level: 2 },
        group("Незастрашен", ["NT", "LC"]),
        { role: "textbox", name: boxName, value, readonly: true, multiline: true },
    ];
}

async function waitForTree(checked, value) {
    let tree;
    for (let i = 0; i < 50; ++i) {
        tree = await readTree();
        if (tree.find((item) => item.role === "textbox")?.value === value)
            break;
        await pause(100);
    }
    assert.deepEqual(tree, expectedTree(checked, value));
}

const result = (group, entry) => `${group}\n${entry}\n`;
const enResult = result(" Застрашен", "Застрашен (EN/Endangered) ");
const lcResult = result(" Незастрашен", "Незастрашен (LC/Least Concern) ");

test("the tree reads the heading, the banner, each group heading before its group of buttons, and the box", async () => {
    const tree = await readTree();
    const box = tree.find((item) => item.role === "textbox");
    assert.match(box.value, /^Задача: да се създаде проект/);
    assert.deepEqual(tree, expectedTree(null, box.value));
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    const described = (role, name) =>
        nodes.find((node) => node.role?.value === role && node.name?.value === name)?.description?.value;
    assert.equal(described("radio", "EN"), "Застрашен (EN/Endangered)");
    assert.equal(described("radio", "EX"), "Изчезнал (EX/Extinct)");
    assert.match(described("image", bannerName), /^Седем кръга с кодовете EX, EW/);
    assert.match(described("textbox", boxName), /^Текст за четене/);
    // The hidden controls are nowhere in it.
    assert.ok(!nodes.some((node) => !node.ignored && /^Неприятното|^Цитат$/.test(node.name?.value ?? "")));
});

test("nothing is announced at start", async () => {
    assert.deepEqual(await page.evaluate(() => window.announced), []);
    assert.equal(await page.$eval("[aria-live=polite]", (region) => region.textContent), "");
    assert.equal(await page.$$eval("[aria-live]", (regions) => regions.length), 1);
});

test("a pick through the tree's EN, as a screen reader activates it, picks EN", async () => {
    await page.$eval("#Option1_3 input", (radio) => radio.click());
    await waitForTree("EN", enResult);
    assert.deepEqual(await page.$$eval("input[name=Option1]", (radios) =>
        radios.map((radio) => radio.checked)), codes.map((code) => code === "EN"));
});

test("a mouse pick of LC, at its button's right part, shows in the tree", async () => {
    await page.mouse.click(window.x + controls.LC.x + 44, window.y + controls.LC.y + 9);
    await waitForTree("LC", lcResult);
});

test("each pick is announced once, with its result, and the region empties once it has spoken", async () => {
    await page.waitForFunction(() => document.querySelector("[aria-live=polite]").textContent === "",
                               { timeout: 10000 });
    const announced = await page.evaluate(() => window.announced);
    assert.deepEqual(announced.filter((text) => text !== ""), [enResult, lcResult]);
    // Reading on through the page then meets the result once: in the box.
    const { nodes } = await cdp.send("Accessibility.getFullAXTree");
    const meetings = nodes.filter((node) => !node.ignored && node.role?.value === "StaticText"
                                  && /Least Concern/.test(node.name?.value ?? ""));
    assert.equal(meetings.length, 1, meetings.map((node) => node.name.value).join(" | "));
});

// The page's focus, moved by Tab or Shift+Tab until it is on the page's body or on an element
// outside the window: the ids of the elements on the way.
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
            const control = focused.closest("label") ?? focused;
            return [focused === document.body ? "body" : control.id,
                    !!focused.closest("#StatusForm")];
        });
        path.push(name);
        if (!inWindow)
            return path;
    }
    return path;
}

test("Tab goes through the box, the banner and the option group, and out; Shift+Tab back", async () => {
    // From the page's start to its body; the option buttons are one stop, at the picked button.
    await page.mouse.click(1, 1);
    assert.deepEqual(await tabPath(false), ["Text1_0", "Picture1", "Option1_6", "body"]);
    // Between two stops of the rest of the page, both ways.
    await page.evaluate(() => {
        for (const [id, where] of [["before", "afterbegin"], ["after", "beforeend"]])
            document.body.insertAdjacentHTML(where, `<button id="${id}">${id}</button>`);
    });
    await page.focus("#before");
    assert.deepEqual(await tabPath(false), ["Text1_0", "Picture1", "Option1_6", "after"]);
    assert.deepEqual(await tabPath(true), ["Option1_6", "Picture1", "Text1_0", "before"]);
    await page.evaluate(() => document.querySelectorAll("#before, #after").forEach((b) => b.remove()));
    assert.equal(await page.$$eval("[tabindex]", (elements) =>
        elements.filter((element) => element.tabIndex > 0).length), 0);
});

test("the focus is drawn on the banner and on an option button where the page has it", async () => {
    const region = async (name) => {
        const { x, y, width, height } = controls[name];
        const image = await screenshot(page, { x: window.x + x - 2, y: window.y + y - 2,
                                               width: width + 4, height: height + 4 });
        const pixels = [];
        for (let py = 0; py < image.height; ++py)
            for (let px = 0; px < image.width; ++px)
                pixels.push(image.at(px, py).join());
        return pixels.join(" ");
    };
    await page.mouse.click(1, 1);
    for (const [name, selector] of [["banner", "#Picture1"], ["LC", "#Option1_6 input"]]) {
        const unfocused = await region(name);
        await page.focus(selector);
        assert.notEqual(await region(name), unfocused, `no focus drawn on ${name}`);
        await page.mouse.click(1, 1);
    }
});

// WCAG's contrast ratio of two colours.
function contrast(first, second) {
    const luminance = (colour) => colour.map((value) => value / 255)
        .map((value) => (value <= 0.04045 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4))
        .reduce((sum, value, i) => sum + value * [0.2126, 0.7152, 0.0722][i], 0);
    const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
    return (light + 0.05) / (dark + 0.05);
}

// In forced colours the page takes the palette's colours, and the banner's image keeps its own
// white edge: the ring must stand out on the page beside the banner, at 3:1 at least.
for (const scheme of ["light", "dark"]) {
    test(`in forced colours, ${scheme} palette, the banner's focus ring stands out around it`, async () => {
        const { page: forced } = await openProgram(browser, server.origin);
        const emulation = await forced.createCDPSession();
        await emulation.send("Emulation.setEmulatedMedia", { features: [
            { name: "forced-colors", value: "active" }, { name: "prefers-color-scheme", value: scheme }] });
        const origin = await forced.$eval("#StatusForm", (form) => form.getBoundingClientRect().toJSON());
        const { x, y, width, height } = controls.banner;
        // Along the middle of the banner's top and bottom edges: just outside its border, and
        // the page 5 pixels out.
        const around = async () => {
            const image = await screenshot(forced);
            return [y - 1, y + height].map((ring) => ({
                ring: image.at(origin.x + x + width / 2, origin.y + ring),
                page: image.at(origin.x + x + width / 2, origin.y + (ring < y ? y - 5 : y + height + 4)),
            }));
        };
        const unfocused = await around();
        await forced.focus("#Picture1");
        const focused = await around();
        for (const [i, { ring, page: beside }] of focused.entries()) {
            assert.deepEqual(unfocused[i].ring, unfocused[i].page, "the page beside the banner is of one colour");
            assert.ok(contrast(ring, beside) >= 3,
                      `ring ${ring} on the page's ${beside}: contrast ${contrast(ring, beside).toFixed(2)}`);
        }
        await forced.close();
    });
}

test("the keyboard scrolls the box and selects all of it", async () => {
    const { page: fresh } = await openProgram(browser, server.origin);
    await fresh.keyboard.press("PageDown");
    // The browser animates a scroll by the keyboard: the box moves over the next frames.
    await fresh.waitForFunction(() => document.getElementById("Text1_0").scrollTop > 0,
                                { timeout: 10000, polling: 20 })
        .catch(() => assert.fail("PageDown did not scroll within 10 s"));
    await fresh.keyboard.down("Control");
    await fresh.keyboard.press("KeyA");
    await fresh.keyboard.up("Control");
    const [start, end, length] = await fresh.$eval("#Text1_0", (box) =>
        [box.selectionStart, box.selectionEnd, box.value.length]);
    assert.deepEqual([start, end], [0, length]);
    assert.ok(length > 3000, `${length} characters`);
    await fresh.close();
});

for (const deviceScaleFactor of [1, 2]) {
    test(`each control lies at its rectangle at device pixel ratio ${deviceScaleFactor}, at two page sizes`, async () => {
        const { page: scaled } = await openProgram(browser, server.origin, { deviceScaleFactor });
        const ids = { box: "Text1_0", banner: "Picture1", heading: "Label1_0", extinct: "Label1_1",
                      threatened: "Label1_2", notThreatened: "Label1_3" };
        codes.forEach((code, i) => { ids[code] = `Option1_${i}`; });
        for (const [width, height] of [[800, 600], [777, 555]]) {
            await scaled.setViewport({ width, height, deviceScaleFactor });
            const origin = await findWindow(scaled);
            for (const [name, id] of Object.entries(ids)) {
                const placed = await scaled.$eval("#" + id, (element) => {
                    const { x, y, width, height } = element.getBoundingClientRect();
                    return { x, y, width, height };
                });
                const { x, y, width: w, height: h } = controls[name];
                assert.deepEqual(placed, { x: origin.x + x, y: origin.y + y, width: w, height: h },
                                 `${name} at ${width} by ${height}`);
            }
        }
        await scaled.close();
    });
}

// EX's black caption on its designed #C00000 has a contrast of 3.2:1, short of the 4.5:1 that
// axe-core's color-contrast rule asks; the designed colours stay, and that rule alone is left out
// there. Every other rule runs on the whole page, and that one everywhere else.
async function axeViolations(target) {
    return target.evaluate(async () => {
        const everyOther = await axe.run(document, { rules: { "color-contrast": { enabled: false } } });
        const contrast = await axe.run({ exclude: [["#Option1_0"]] },
                                       { runOnly: { type: "rule", values: ["color-contrast"] } });
        return [...everyOther.violations, ...contrast.violations].map((rule) =>
            ({ id: rule.id, nodes: rule.nodes.map((node) => node.html) }));
    });
}

test("axe-core finds no violation, at start and after a pick", async () => {
    const { page: fresh } = await openProgram(browser, server.origin);
    await fresh.evaluate(axe.source);
    assert.deepEqual(await axeViolations(fresh), []);
    await fresh.$eval("#Option1_3 input", (radio) => radio.click());
    assert.deepEqual(await axeViolations(fresh), []);
    // The one contrast left out is EX's, and it is what the comment above says.
    const exContrast = await fresh.evaluate(async () => (await axe.run("#Option1_0",
        { runOnly: { type: "rule", values: ["color-contrast"] } })).violations
        .flatMap((rule) => rule.nodes.map((node) => node.any[0].data.contrastRatio)));
    assert.deepEqual(exContrast, [3.24]);
    await fresh.close();
});
