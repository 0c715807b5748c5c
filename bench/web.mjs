// Measures the page's first frame in headless Chromium against its floor (the same window written
// by hand in HTML, with no script) and against the native program's first frame on Xvfb, all
// taking turns in one run. Each page gets a first visit (a fresh browser context) and a returning
// one (the same context, the next visit). bench/web.sh sets it all up and runs it.
//   node web.mjs [RUNS]
// STATUSCODES_WEB_DIR: the page; STATUSCODES_FLOOR_DIR: the floor; STATUSCODES_BEFORE_DIR, where
// set: another build of the page (the one before a change), measured in the same rounds, taking
// its turn with the others; STATUSCODES_NATIVE: the native harness and program, a JSON array of
// the command's words; STATUSCODES_RESULTS_DIR: where every run, the frames of the last one and
// one visit's full trace go.
import { spawnSync } from "node:child_process";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";
import { launch, serve } from "./harness.mjs";
import { breakdown, breakdownCategories, firstFrame, settledMark, traceCategories } from "./webtrace.mjs";

const runs = Number(process.argv[2] ?? 15);
const results = process.env.STATUSCODES_RESULTS_DIR;
const native = process.env.STATUSCODES_NATIVE ? JSON.parse(process.env.STATUSCODES_NATIVE) : null;
// The window (461 by 322) with a margin, so that the screenshots show it at full size: Chromium
// scales a trace's screenshots down beyond about 500 by 375 pixels.
const viewport = { width: 500, height: 360 };
// How long a visit is watched after the load event: far beyond any first frame seen, so that the
// last screenshot is the settled page.
const settleMs = 1500;

const quantile = (values, q) => {
    const sorted = [...values].sort((a, b) => a - b);
    const position = (sorted.length - 1) * q;
    const below = Math.floor(position);
    return sorted[below] + (sorted[Math.min(below + 1, sorted.length - 1)] - sorted[below]) * (position - below);
};
const summary = (values, unit = " ms", digits = 1) => {
    const f = (value) => value.toFixed(digits) + unit;
    return `median ${f(quantile(values, 0.5))} (quartiles ${f(quantile(values, 0.25))}–` +
           `${f(quantile(values, 0.75))}, min ${f(Math.min(...values))}, max ${f(Math.max(...values))})`;
};

const folders = { program: process.env.STATUSCODES_WEB_DIR, floor: process.env.STATUSCODES_FLOOR_DIR };
if (process.env.STATUSCODES_BEFORE_DIR)
    folders.before = process.env.STATUSCODES_BEFORE_DIR;
const pages = Object.keys(folders);
const servers = Object.fromEntries(await Promise.all(pages.map(
    async (which) => [which, await serve({ dir: folders[which] })])));
const browser = await launch();

// A visit, traced: navigation, the load event, then the page watched until it has settled.
async function tracedVisit(session, page, url, categories) {
    const events = [];
    const collect = (data) => events.push(...data.value);
    session.on("Tracing.dataCollected", collect);
    const complete = new Promise((resolve) => session.once("Tracing.tracingComplete", resolve));
    await session.send("Tracing.start", { transferMode: "ReportEvents",
                                          traceConfig: { includedCategories: categories } });
    await page.goto(url, { waitUntil: "load" });
    await sleep(settleMs);
    await page.evaluate((name) => performance.mark(name), settledMark);
    await session.send("Tracing.end");
    await complete;
    session.off("Tracing.dataCollected", collect);
    return events;
}

// A page opened in a tab of its own, told that it has the focus, as a visitor's window has, so
// that it shows its focused box as it does there.
async function newTab(context) {
    const page = await context.newPage();
    await page.setViewport(viewport);
    const session = await page.createCDPSession();
    await session.send("Emulation.setFocusEmulationEnabled", { enabled: true });
    return { page, session };
}

// The page's service worker, where it has one, once it is ready: it has kept the page's files.
async function workerReady(page) {
    await page.evaluate(async () => {
        if (await navigator.serviceWorker?.getRegistration())
            await navigator.serviceWorker.ready;
    });
}

// A first visit and a returning one of a page, in a browser context of their own: the page in a
// new tab, closed, then opened again in another. Between the visits the page's service worker,
// where it has one, is given time to be ready, and is then stopped, as the browser has stopped
// it by the next time a pupil comes.
async function visits(which) {
    const context = await browser.createBrowserContext();
    const url = servers[which].origin + "/";
    const result = {};
    for (const kind of ["first", "returning"]) {
        const { page, session } = await newTab(context);
        result[kind] = firstFrame(await tracedVisit(session, page, url, traceCategories), url);
        await workerReady(page);
        await session.send("ServiceWorker.enable");
        await session.send("ServiceWorker.stopAllWorkers");
        await page.close();
    }
    await context.close();
    return result;
}

function nativeStart() {
    const csv = join(results, "native-run.csv");
    const run = spawnSync(native[0], ["--runs", "1", "--warmup", "0", "--csv", csv, "--", ...native.slice(1)],
                          { encoding: "utf8" });
    if (run.status !== 0)
        throw new Error(`the native harness failed: ${run.stderr}`);
    return csv;
}

async function saveFrames(name, frame) {
    const lines = frame.shots.map((shot, i) => `${i}\t${shot.ms.toFixed(1)} ms (expected display ` +
        `${shot.expectedMs.toFixed(1)} ms, captured ${shot.capturedMs.toFixed(1)} ms)` +
        `${i === frame.index ? "\tthe first frame" : ""}`);
    await writeFile(join(results, `${name}.txt`), lines.join("\n") + "\n");
    for (const [i, shot] of frame.shots.entries())
        await writeFile(join(results, `${name}-${i}.jpg`), Buffer.from(shot.snapshot, "base64"));
}

// Round 0 warms the machine's caches and is not counted. The pages change places from round to
// round, so that none always follows another.
await mkdir(results, { recursive: true });
const measured = { native: [], ...Object.fromEntries(pages.map((which) => [which, { first: [], returning: [] }])) };
const log = [["round", "native_ms", ...pages.flatMap((which) => [`${which}_first_ms`, `${which}_returning_ms`])].join(",")];
const notes = new Set();
const lags = [];
let samePicture = 0;
for (let round = 0; round <= runs; ++round) {
    const row = {};
    if (native) {
        const csv = await readFile(nativeStart(), "utf8");
        row.native = Number(csv.trim().split("\n")[1].split(",")[2]);
    }
    const order = ["floor", "program", "before"].filter((which) => which in folders);
    for (const which of [...order.slice(round % order.length), ...order.slice(0, round % order.length)]) {
        row[which] = await visits(which);
        for (const kind of ["first", "returning"]) {
            const frame = row[which][kind];
            if (frame.earlierEqual)
                notes.add(`${which}, ${kind} visit: the settled frame showed, then another, before it settled`);
            if (round === runs)
                await saveFrames(`${which}-${kind}`, frame);
        }
    }
    if (round === 0)
        continue;
    for (const which of pages)
        for (const kind of ["first", "returning"])
            lags.push(row[which][kind].capturedMs - row[which][kind].expectedMs);
    if (row.program.first.shots.at(-1).snapshot === row.floor.first.shots.at(-1).snapshot)
        ++samePicture;
    if (native)
        measured.native.push(row.native);
    for (const which of pages)
        for (const kind of ["first", "returning"])
            measured[which][kind].push(row[which][kind].ms);
    log.push([round, row.native ?? "", ...pages.flatMap((which) => [row[which].first.ms, row[which].returning.ms])].join(","));
}
await writeFile(join(results, "firstframes.csv"), log.join("\n") + "\n");

console.log(`${runs} rounds, each: ${native ? "a native start, then " : ""}the floor and the page ` +
            `${"before" in folders ? "and the page before " : ""}` +
            "in turn, each a first visit in a fresh browser context and a returning visit in the same context");
if (native)
    console.log(`native program, start to first frame: ${summary(measured.native)}`);
for (const which of pages)
    for (const kind of ["first", "returning"])
        console.log(`${which}, ${kind} visit, navigation to first frame: ${summary(measured[which][kind])}`);
const ratios = (a, b) => a.map((value, i) => value / b[i]);
const held = [["program", "floor"], ...("before" in folders ? [["before", "floor"], ["program", "before"]] : [])];
for (const [which, against] of held)
    for (const kind of ["first", "returning"])
        console.log(`${which} against ${against}, ${kind} visit (per-round ratios): ` +
                    summary(ratios(measured[which][kind], measured[against][kind]), "x", 2));
if (native)
    for (const which of pages.filter((which) => which !== "floor"))
        for (const kind of ["first", "returning"])
            console.log(`${which} against native, ${kind} visit (per-round ratios): ` +
                        summary(ratios(measured[which][kind], measured.native), "x", 2));
console.log(`the settled page and the settled floor were the same picture in ${samePicture} of ${runs} rounds`);
console.log(`a first frame's screenshot came ${summary(lags)} after its drawing's expected display time`);
for (const note of notes)
    console.log(`note: ${note}`);
console.log(`every run: ${join(results, "firstframes.csv")}; the last round's frames: ` +
            `${join(results, "*-first-*.jpg, *-returning-*.jpg")}`);

// First visits over a school's link: 20 Mbit/s shared by every download of the visit (the page's,
// and its service worker's as it keeps the files for use with no network), each file sent as its
// .br copy, as from a host that serves the copies; each visit has a link of its own. The bytes
// sent are counted until the worker, where the page has one, is ready.
const schoolRuns = Math.max(5, Math.round(runs / 3));
const school = { program: { starts: [], bytes: [] }, floor: { starts: [], bytes: [] } };
for (let round = 0; round <= schoolRuns; ++round) {
    for (const which of round % 2 ? ["program", "floor"] : ["floor", "program"]) {
        const link = await serve({ dir: folders[which], precompressed: true, bytesPerSecond: 2.5e6 });
        const context = await browser.createBrowserContext();
        const { page, session } = await newTab(context);
        const url = link.origin + "/";
        const frame = firstFrame(await tracedVisit(session, page, url, traceCategories), url);
        await workerReady(page);
        if (round > 0) {
            school[which].starts.push(frame.ms);
            school[which].bytes.push(link.bytes());
        }
        await context.close();
        await link.close();
    }
}
for (const which of ["program", "floor"])
    console.log(`${which}, first visit over a shared 20 Mbit/s link: ${summary(school[which].starts)}; ` +
                `${quantile(school[which].bytes, 0.5)} bytes sent (median)`);

// Where one more first visit of the page goes, from a fuller trace.
{
    const context = await browser.createBrowserContext();
    const { page, session } = await newTab(context);
    const url = servers.program.origin + "/";
    const events = await tracedVisit(session, page, url, breakdownCategories);
    await writeFile(join(results, "trace.json"), JSON.stringify({ traceEvents: events }));
    console.log(breakdown(events, url, firstFrame(events, url).ms));
    console.log(`its trace: ${join(results, "trace.json")} (Chromium's Performance panel)`);
    await context.close();
}

await browser.close();
for (const server of Object.values(servers))
    await server.close();
