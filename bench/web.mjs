// Measures the web build in headless Chromium: navigation to the window's first frame, beside the
// floor (a one-line Qt window built with the same Qt, in STATUSCODES_FLOOR_DIR) with a breakdown
// of one start from Chromium's trace (written to STATUSCODES_TRACE_FILE), and pick latency on the
// page. Prints the medians; bench/web.sh builds the floor, sets it up and runs it.
//   node web.mjs [RUNS]
import { readFile } from "node:fs/promises";
import { launch, serve, sameColour, labelColour, screenshot, webDir } from "./harness.mjs";
import { breakdown } from "./webtrace.mjs";

const runs = Number(process.argv[2] ?? 15);
const floorDir = process.env.STATUSCODES_FLOOR_DIR;
const traceFile = process.env.STATUSCODES_TRACE_FILE;
const picks = 200;
const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ms = (value) => value.toFixed(1) + " ms";

const server = await serve();
const browser = await launch();

// The window's place follows from the page's size, as the page computes it.
const width = 800, height = 600;
const origin = { x: Math.round((width - 461) / 2), y: Math.round((height - 322) / 2) };

// Navigation to the first frame. Qt's WebAssembly platform draws in animation frame callbacks;
// after each one, while its drawing is still in the canvas, two points of the window are read
// back from Qt's own WebGL context, and the first callback after which both show their colours
// is the first frame. Its time counts from the navigation's start. Every run is a first visit: a
// new browser context with empty caches and no service worker. The program's canvas is its
// window: the heading's and EX's points. The floor's canvas is the whole page, its window centred
// in it: two points of its background, where the native harness looks too.
function watchFirstFrame(points) {
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => request((time) => {
        callback(time);
        if (window.firstFrame !== undefined)
            return;
        const canvas = document.querySelector("canvas");
        const gl = canvas.getContext("webgl2") || canvas.getContext("webgl");
        if (!gl)
            return;
        const left = points.centred ? Math.floor((canvas.width - 461) / 2) : 0;
        const top = points.centred ? Math.floor((canvas.height - 322) / 2) : 0;
        const pixel = ([x, y]) => {
            const rgba = new Uint8Array(4);
            gl.readPixels(left + x, canvas.height - 1 - (top + y), 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, rgba);
            return [...rgba.subarray(0, 3)].join();
        };
        if (points.at.every(([x, y, colour]) => pixel([x, y]) === colour))
            window.firstFrame = performance.now();
    });
}
const pages = {
    program: { url: "/", points: { centred: false, at: [[65, 1, "255,192,128"], [63, 121, "192,0,0"]] } },
    floor: { url: "/baseline.html",
             points: { centred: true, at: [[455, 180, "192,192,255"], [10, 60, "192,192,255"]] } },
};
const floorServer = floorDir ? await serve({ dir: floorDir }) : null;
async function firstVisit(which, trace) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(watchFirstFrame, pages[which].points);
    await page.setViewport({ width, height });
    if (trace)
        await page.tracing.start({ path: trace, categories: ["devtools.timeline", "v8", "v8.wasm",
            "disabled-by-default-v8.wasm.detailed", "blink.user_timing", "loading", "toplevel"] });
    await page.goto((which === "floor" ? floorServer : server).origin + pages[which].url,
                    { waitUntil: "load" });
    // Polled by timer: a getContext() before Qt's own would make the canvas's context.
    await page.waitForFunction(() => window.firstFrame !== undefined,
                               { timeout: 60000, polling: 100 });
    if (trace)
        await page.tracing.stop();
    if (which === "program") {
        // The screen agrees: the window is there.
        const image = await screenshot(page, { x: origin.x + 63, y: origin.y + 1, width: 3, height: 121 });
        if (!sameColour(image.at(2, 0), labelColour) || !sameColour(image.at(0, 120), [0xc0, 0, 0]))
            throw new Error("the first frame read back is not on the screen");
    }
    const result = await page.evaluate(() => ({ frame: window.firstFrame,
        wasm: performance.getEntriesByType("resource").find((e) => e.name.endsWith(".wasm")).responseEnd }));
    await context.close();
    return result;
}
// The programs take turns, run by run; the first run of each warms the machine's caches and is
// not counted.
const measured = { program: { starts: [], downloads: [] }, floor: { starts: [], downloads: [] } };
for (let run = 0; run <= runs; ++run) {
    for (const which of floorServer ? ["floor", "program"] : ["program"]) {
        const { frame, wasm } = await firstVisit(which);
        if (run > 0) {
            measured[which].starts.push(frame);
            measured[which].downloads.push(wasm);
        }
    }
}
const spread = (values) => `min ${ms(Math.min(...values))}, max ${ms(Math.max(...values))}`;
for (const which of floorServer ? ["program", "floor"] : ["program"]) {
    const { starts, downloads } = measured[which];
    console.log(`${which}: navigation to first frame: median ${ms(median(starts))} of ${runs} first ` +
                `visits (${spread(starts)}); its .wasm fetched by ${ms(median(downloads))}`);
}
if (floorServer) {
    const ratios = measured.program.starts.map((start, i) => start / measured.floor.starts[i]);
    console.log(`program against floor: ${median(ratios).toFixed(2)}x (median of the per-run ratios)`);
}

// First visits over a school's link: 20 Mbit/s shared by every download of the visit, the page's
// and its service worker's as it keeps the files for use with no network, each file sent as its
// .br copy, as from a host that serves the copies. The first frame, and the bytes sent by the time
// the worker is ready, after one untimed visit of each. With STATUSCODES_WEB_BEFORE_DIR, that
// build of the page takes turns with this one.
const folders = { program: webDir };
if (process.env.STATUSCODES_WEB_BEFORE_DIR)
    folders.before = process.env.STATUSCODES_WEB_BEFORE_DIR;
const schoolRuns = Math.max(5, Math.round(runs / 2));
const school = Object.fromEntries(Object.keys(folders).map((name) => [name, { starts: [], bytes: [] }]));
for (let run = 0; run <= schoolRuns; ++run) {
    for (const [name, dir] of Object.entries(folders)) {
        const link = await serve({ dir, precompressed: true, bytesPerSecond: 2.5e6 });
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.evaluateOnNewDocument(watchFirstFrame, pages.program.points);
        await page.setViewport({ width, height });
        await page.goto(link.origin + "/", { waitUntil: "load" });
        await page.waitForFunction(() => window.firstFrame !== undefined,
                                   { timeout: 60000, polling: 100 });
        const frame = await page.evaluate(() => window.firstFrame);
        await page.evaluate(() => navigator.serviceWorker.ready);
        if (run > 0) {
            school[name].starts.push(frame);
            school[name].bytes.push(link.bytes());
        }
        await context.close();
        await link.close();
    }
}
for (const [name, { starts, bytes }] of Object.entries(school))
    console.log(`${name} over a shared 20 Mbit/s link: first frame median ${ms(median(starts))} of ` +
                `${schoolRuns} first visits (${spread(starts)}); ${median(bytes)} bytes sent by the ` +
                `time its service worker was ready`);

// Where one first visit of the program spends its time, from Chromium's trace.
if (traceFile) {
    const { frame } = await firstVisit("program", traceFile);
    console.log(breakdown(JSON.parse(await readFile(traceFile, "utf8")).traceEvents, server.origin,
                          frame));
}

// Picks: EN and LC in turn by mouse. In the page, the time from the button's release reaching
// the page (a capturing listener, before Qt's own) to the end of Qt's handler (a bubbling one
// after it), and to the end of the animation frame callback in which Qt repaints the box (Qt's
// WebAssembly platform draws in animation frames only).
const context = await browser.createBrowserContext();
const page = await context.newPage();
await page.evaluateOnNewDocument(() => {
    const request = window.requestAnimationFrame.bind(window);
    window.frameEnds = [];
    window.requestAnimationFrame = (callback) => request((time) => {
        callback(time);
        window.frameEnds.push(performance.now());
    });
});
await page.setViewport({ width, height });
await page.goto(server.origin + "/", { waitUntil: "load" });
for (;;) {
    const image = await screenshot(page);
    if (sameColour(image.at(origin.x + 65, origin.y + 1), labelColour))
        break;
}
await page.evaluate(() => {
    window.pickTimes = [];
    window.addEventListener("pointerup", () => {
        window.frameEnds = [];
        window.pickStart = performance.now();
    }, true);
    window.addEventListener("pointerup", () => { window.pickHandled = performance.now(); }, false);
});
for (let pick = 0; pick < picks + 20; ++pick) {
    const [x, y] = pick % 2 ? [168, 145] : [304, 145];
    await page.mouse.click(origin.x + x, origin.y + y);
    await page.waitForFunction(() => window.frameEnds.some((end) => end > window.pickHandled),
                               { polling: 10 });
    await page.evaluate(() => window.pickTimes.push({
        handled: window.pickHandled - window.pickStart,
        painted: window.frameEnds.find((end) => end > window.pickHandled) - window.pickStart,
    }));
}
const times = (await page.evaluate(() => window.pickTimes)).slice(20);
console.log(`pick, release to end of Qt's handler: median ${ms(median(times.map((t) => t.handled)))}` +
            ` of ${picks} picks`);
console.log(`pick, release to the repainted frame: median ${ms(median(times.map((t) => t.painted)))}`);

await browser.close();
await server.close();
await floorServer?.close();
