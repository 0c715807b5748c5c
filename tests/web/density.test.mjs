// The window at the device pixel ratios of small and dense screens and of zoomed pages, 0.75 to
// 2: its controls' colours fill whole device pixels up to their edges, and from a ratio above 1
// the banner is drawn from its double-size image, pixel for pixel at 2.
import { test, before, after } from "node:test";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import assert from "node:assert/strict";
import { background, controls, hex, launch, openProgram, screenshot, serve } from "./harness.mjs";

let server, browser;

before(async () => {
    server = await serve();
    browser = await launch();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

// The banner's image as the browser decodes it, pixel by pixel.
async function decodedImage(page, file) {
    const bytes = [...await readFile(join(process.env.STATUSCODES_SOURCE_DIR, "assets", file))];
    const pixels = await page.evaluate(async (bytes) => {
        const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)]));
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        return { width: bitmap.width, data: [...context.getImageData(0, 0, bitmap.width, bitmap.height).data] };
    }, bytes);
    return (px, py) => pixels.data.slice(4 * (py * pixels.width + px), 4 * (py * pixels.width + px) + 3);
}

for (const ratio of [0.75, 1, 1.25, 1.5, 2]) {
    test(`at ${ratio} device pixels to the CSS pixel each control's colour is sharp to its edges`, async () => {
        const { page } = await openProgram(browser, server.origin, { deviceScaleFactor: ratio });
        try {
            const form = await page.$eval("#StatusForm", (element) => {
                const { x, y } = element.getBoundingClientRect();
                return { x, y };
            });
            const image = await screenshot(page);
            // Every device pixel that lies wholly inside a button's rectangle, along its top
            // and right edges, is the button's colour; none is a blend with the background.
            const colours = { EX: [0xc0, 0, 0], VU: [0xff, 0xff, 0x80], LC: [0x80, 0xff, 0x80] };
            for (const [name, colour] of Object.entries(colours)) {
                const { x, y, width, height } = controls[name];
                const left = Math.ceil((form.x + x) * ratio), top = Math.ceil((form.y + y) * ratio);
                const right = Math.floor((form.x + x + width) * ratio) - 1;
                const bottom = Math.floor((form.y + y + height) * ratio) - 1;
                for (let px = left; px <= right; ++px)
                    assert.equal(hex(image.at(px, top)), hex(colour), `${name}'s top edge at ${px}`);
                for (let py = top; py <= bottom; ++py)
                    assert.equal(hex(image.at(right, py)), hex(colour), `${name}'s right edge at ${py}`);
                assert.equal(hex(image.at(right + Math.ceil(ratio) + 1, (top + bottom) >> 1)),
                             hex(background), `right of ${name}`);
            }
            const source = await page.$eval("#Picture1", (banner) => new URL(banner.currentSrc).pathname);
            assert.equal(source, ratio > 1 ? "/banner@2x.jpg" : "/banner.jpg");
        } finally {
            await page.close();
        }
    });
}

test("at a ratio of 2 the banner is drawn sharp from its double-size image", async () => {
    const { page } = await openProgram(browser, server.origin, { deviceScaleFactor: 2 });
    const form = await page.$eval("#StatusForm", (element) => {
        const { x, y } = element.getBoundingClientRect();
        return { x, y };
    });
    const image = await screenshot(page);
    const double = await decodedImage(page, "banner@2x.jpg");
    const single = await decodedImage(page, "banner.jpg");
    // The mean difference per channel between the drawn banner, 382 by 58 device pixels inside
    // its 2-pixel border, and each image: the double-size one, and the natural-size one as a
    // doubled drawing of it would show.
    const { x, y } = controls.banner;
    let fromDouble = 0, fromSingle = 0;
    for (let dy = 0; dy < 58; ++dy) {
        for (let dx = 0; dx < 382; ++dx) {
            const shown = image.at(2 * (form.x + x + 2) + dx, 2 * (form.y + y + 2) + dy);
            const sharp = double(dx, dy), doubled = single(dx >> 1, dy >> 1);
            for (let c = 0; c < 3; ++c) {
                fromDouble += Math.abs(shown[c] - sharp[c]);
                fromSingle += Math.abs(shown[c] - doubled[c]);
            }
        }
    }
    fromDouble /= 382 * 58 * 3;
    fromSingle /= 382 * 58 * 3;
    assert.ok(fromDouble < 2 && fromDouble * 3 < fromSingle,
              `mean difference ${fromDouble.toFixed(2)} from the double-size image, ` +
              `${fromSingle.toFixed(2)} from the natural-size one doubled`);
    await page.close();
});
