// The service worker as a school's site deploys it: a bad upload or a wrong server is never kept,
// a new build or a rebuild reaches the pupil at the next load, whole, the caches of other apps and
// of a copy in another folder survive, and the page says when no offline copy can be kept. Each
// case runs on a fresh browser context, against a folder that the case uploads to as a teacher
// would, one file after another.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { cp, mkdtemp, readdir, readFile, rm, truncate, utimes, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { launch, serve, waitForFirstFrame, webDir, windowSize } from "./harness.mjs";

const worker = join(process.env.STATUSCODES_SOURCE_DIR ?? "../..", "web/page/worker.sh");
// A host name for the same server, reached over plain HTTP: not a secure origin, so no worker.
const otherHost = "school.example";

let browser, scratch;
const builds = {};

// A build of the folder told apart from the others by its mark in the page and in its program (a
// custom section of the WebAssembly, which the module ignores), with its worker and the
// compressed copies of what changed written afresh; the same version number unless another is
// given.
async function makeBuild(mark, version = "1.0.0.0") {
    const dir = join(scratch, "build-" + mark);
    await cp(webDir, dir, { recursive: true });
    const names = await readdir(dir);
    const wasm = names.find((name) => name.endsWith(".wasm"));
    const edit = async (file, change) =>
        writeFile(join(dir, file), change(await readFile(join(dir, file))));
    await edit("index.html", (body) => Buffer.from(String(body).replace(
        "</head>", `<meta name="statuscodes-build" content="${mark}">\n</head>`)));
    await edit(wasm, (body) => {
        const section = Buffer.concat([Buffer.from([5]), Buffer.from("build"), Buffer.from(mark)]);
        return Buffer.concat([body, Buffer.from([0, section.length]), section]);
    });
    execFileSync("bash", [worker, dir, version]);
    for (const file of ["index.html", wasm, "service-worker.js"]) {
        if (!names.includes(file + ".br"))
            continue;
        const body = await readFile(join(dir, file));
        await writeFile(join(dir, file + ".br"), brotliCompressSync(body,
            { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }));
        await writeFile(join(dir, file + ".gz"), gzipSync(body, { level: 9 }));
    }
    const digests = {};
    for (const name of await readdir(dir))
        if (!/\.(br|gz)$/.test(name) && name !== "service-worker.js")
            digests[name] = "sha256-" + createHash("sha256").update(await readFile(join(dir, name)))
                .digest("base64");
    return { mark, dir, wasm, digests };
}

// A tab that notes the mark of each program the page compiles, as the program it runs.
async function openTab(context) {
    const page = await context.newPage();
    await page.setViewport({ width: 800, height: 600 });
    await page.evaluateOnNewDocument(() => {
        for (const name of ["compile", "compileStreaming"]) {
            const compile = WebAssembly[name].bind(WebAssembly);
            WebAssembly[name] = async (...source) => {
                const module = await compile(...source);
                const [mark] = WebAssembly.Module.customSections(module, "build");
                globalThis.statuscodesBuild = mark ? new TextDecoder().decode(mark) : null;
                return module;
            };
        }
    });
    return page;
}

// The served folder. Each upload is newer than the last, as a server's validators see it.
async function makeSite() {
    const dir = await mkdtemp(join(scratch, "site-"));
    let clock = Math.floor(Date.now() / 1000);
    const touch = async (path) => {
        clock += 10;
        await utimes(path, clock, clock);
    };
    return {
        dir,
        // A build's files, or only those that `which` keeps, into the folder `into`.
        async upload(build, { into = "", which = () => true } = {}) {
            for (const name of await readdir(build.dir)) {
                if (!which(name))
                    continue;
                const to = join(dir, into, name);
                await cp(join(build.dir, name), to, { recursive: true });
                await touch(to);
            }
        },
        async truncate(name, length) {
            await truncate(join(dir, name), length);
            await touch(join(dir, name));
        },
    };
}

// The files of the named caches with their digests, computed here from the bytes the caches hold.
// Opening a cache makes one where there is none: the caller names only caches that stay.
async function cacheContents(names) {
    const digestOf = async (body) => "sha256-" + btoa(String.fromCharCode(
        ...new Uint8Array(await crypto.subtle.digest("SHA-256", body))));
    const contents = [];
    for (const name of names) {
        const cache = await caches.open(name);
        const files = {};
        for (const request of await cache.keys())
            files[request.url] = await digestOf(await (await cache.match(request)).arrayBuffer());
        contents.push(files);
    }
    return contents;
}

// The worker's check for a new build at this load, to its end: installed, or failed and gone.
async function workerSettled() {
    const registration = await navigator.serviceWorker.register("service-worker.js");
    await registration.update().catch(() => {});
    const installing = registration.installing;
    if (installing)
        await new Promise((resolve) => {
            const check = () => installing.state !== "installing" && resolve();
            installing.addEventListener("statechange", check);
            check();
        });
}

// What a load shows: the build of the page and of the program it runs, whether the window is in
// the middle of the page, and the notice below it: where that is and whether it has the focus.
async function shown(size) {
    const strip = document.querySelector("aside");
    const box = [...document.querySelectorAll("body *")]
        .map((element) => element.getBoundingClientRect())
        .find((rect) => rect.width === size.width && rect.height === size.height);
    const notice = strip?.getBoundingClientRect();
    const middle = (start, size, room) => Math.abs(start + size / 2 - room / 2) <= 1;
    return {
        windowCentred: !!box && middle(box.left, box.width, innerWidth)
            && middle(box.top, box.height, innerHeight),
        page: document.querySelector('meta[name="statuscodes-build"]')?.content ?? null,
        program: globalThis.statuscodesBuild ?? null,
        notice: strip?.textContent ?? "",
        noticeOverWindow: !!(box && notice && notice.top < box.bottom && notice.bottom > box.top
                             && notice.left < box.right && notice.right > box.left),
        noticeHasFocus: !!strip?.contains(document.activeElement),
        noticeFocusable: !!strip?.querySelector("a, button, input, select, textarea, [tabindex]"),
    };
}

const notices = {
    updated: "Програмата е обновена. Новата версия ще се отвори при следващото зареждане на "
        + "страницата.",
    noRoom: "Програмата няма да работи без мрежа: браузърът не дава на този сайт достатъчно място, "
        + "за да пази копие от нея.",
    noWorker: "Програмата няма да работи без мрежа: браузърът пази копие от нея, само когато "
        + "страницата е отворена през https://.",
};

// One load in the case's tab, as a pupil opens the page again or reloads it, checked against what
// the row expects of it: whether the window shows, which build the page and the program are, the
// notice, whether a new build waits, and which builds the folder's caches then hold (null: none).
async function load(page, address, expected, { offline = false } = {}) {
    const errors = [];
    const onError = (error) => errors.push(String(error));
    page.on("pageerror", onError);
    await page.setOfflineMode(offline);
    await page.goto(address, { waitUntil: "load" });
    if (expected.window !== false)
        await waitForFirstFrame(page, 30000);
    const worker = expected.worker !== false;
    if (worker)
        await page.evaluate(workerSettled);
    // The notice's text comes a moment after its line, for screen readers.
    await new Promise((resolve) => setTimeout(resolve, 500));
    const seen = await page.evaluate(shown, windowSize);
    page.off("pageerror", onError);
    const where = `${address}${offline ? " with no network" : ""}`;
    if (expected.window !== false) {
        assert.ok(seen.windowCentred, `${where}: no window of its size in the middle of the page`);
        assert.equal(seen.page, expected.page, `${where}: the page's build`);
        assert.equal(seen.program, seen.page,
                     `${where}: the program's build beside page ${seen.page}`);
        assert.deepEqual(errors, [], `${where}: errors in the page`);
    }
    assert.equal(seen.notice, expected.notice ? notices[expected.notice] : "",
                 `${where}: the notice`);
    assert.ok(!seen.noticeOverWindow && !seen.noticeHasFocus && !seen.noticeFocusable,
              `${where}: the notice covers the window, has the focus or can take it`);
    const scope = new URL(".", address).href;
    const kept = expected.cached === null ? [] : [expected.cached].flat();
    const wanted = {
        waiting: expected.waiting,
        // Each file at its address, and the page at the folder's own address too.
        cached: expected.cached === undefined ? undefined : kept.map((build) => Object.fromEntries(
            [[scope, build.digests["index.html"]],
             ...Object.entries(build.digests).map(([file, digest]) => [scope + file, digest])])),
    };
    if (wanted.waiting === undefined && wanted.cached === undefined)
        return;
    // A build that has taken over removes the older one as it starts: the folder's caches and
    // its waiting worker settle soon.
    let waiting, names, workers;
    for (const deadline = Date.now() + 15000; Date.now() < deadline;) {
        workers = await page.evaluate(async () => {
            const registration = await navigator.serviceWorker.getRegistration();
            return Object.fromEntries(["installing", "waiting", "active"]
                .map((role) => [role, registration?.[role]?.state ?? null]));
        });
        waiting = worker && workers.waiting !== null;
        names = (await page.evaluate(() => caches.keys()))
            .filter((name) => name.startsWith("statuscodes " + scope));
        if ((wanted.waiting === undefined || waiting === wanted.waiting)
            && (wanted.cached === undefined || names.length === wanted.cached.length))
            break;
        await new Promise((resolve) => setTimeout(resolve, 200));
    }
    if (wanted.waiting !== undefined)
        assert.equal(waiting, wanted.waiting,
                     `${where}: a new build waiting: ${JSON.stringify(workers)}`);
    const inOrder = (contents) => contents.map((files) => JSON.stringify(files)).sort();
    if (wanted.cached !== undefined)
        assert.deepEqual(inOrder(await page.evaluate(cacheContents, names)), inOrder(wanted.cached),
                         `${where}: the folder's caches ${names.join(", ")}, expected `
                         + `${kept.map((build) => "build " + build.mark).join(" and ") || "none"}; `
                         + `the folder's workers: ${JSON.stringify(workers)}`);
}

// The pupil closes the page and opens it again: its worker's pages are gone, and a build waiting
// starts.
async function reopen(tab) {
    const context = tab.browserContext();
    await tab.close();
    return openTab(context);
}

// An upload halfway: every file of the build but the program's own, with their compressed copies.
const allButProgram = (build) => (name) => !name.startsWith(build.wasm);

// Each case: what the site's folder holds at each load, and what the pupil gets from it.
const cases = [
    {
        name: "a truncated .wasm is never kept, and the whole upload is kept at the next load",
        async run({ tab, site, origin }) {
            const { A } = builds;
            await site.upload(A);
            await site.truncate(A.wasm, 1000);
            await load(tab, origin + "/", { window: false, cached: null });
            await site.upload(A, { which: (name) => name === A.wasm });
            await load(tab, origin + "/", { page: "A", cached: A });
            await load(tab, origin + "/", { page: "A", cached: A }, { offline: true });
        },
    },
    {
        name: "compressed bytes sent without their Content-Encoding are never kept",
        serve: { precompressed: true },
        async run({ tab, site, origin, faulty }) {
            const { A } = builds;
            await site.upload(A);
            faulty.wrong = true;
            await load(tab, origin + "/", { window: false, cached: null });
            // The server set right keeps the file's validator, so the browser's own copy of the
            // wrong bytes may still serve this load's page; the worker checks it and downloads
            // the file afresh.
            faulty.wrong = false;
            await load(tab, origin + "/", { window: false, cached: A });
            await load(tab, origin + "/", { page: "A", cached: A });
            await load(tab, origin + "/", { page: "A", cached: A }, { offline: true });
        },
    },
    {
        name: "a visit in mid-upload keeps the build in use, and the whole upload follows it",
        async run({ tab, site, origin }) {
            const { A, B } = builds;
            await site.upload(A);
            await load(tab, origin + "/", { page: "A", cached: A });
            // The new page, its worker and its other files are up; the old program is still there.
            await site.upload(B, { which: allButProgram(B) });
            await load(tab, origin + "/", { page: "A", cached: A, waiting: false });
            await site.upload(B);
            await load(tab, origin + "/", { page: "A", notice: "updated", waiting: false, cached: B });
            await load(tab, origin + "/", { page: "B", cached: B, waiting: false });
            tab = await reopen(tab);
            await load(tab, origin + "/", { page: "B", cached: B, waiting: false });
            await load(tab, origin + "/", { page: "B", cached: B }, { offline: true });
        },
    },
    {
        name: "a first visit in mid-upload keeps nothing until the upload is whole",
        async run({ tab, site, origin }) {
            const { A, B } = builds;
            await site.upload(A);
            await site.upload(B, { which: allButProgram(B) });
            await load(tab, origin + "/", { window: false, cached: null });
            await site.upload(B);
            await load(tab, origin + "/", { page: "B", cached: B });
        },
    },
    {
        name: "a rebuild under the same version number reaches the pupil at the next load",
        async run({ tab, site, origin }) {
            const { A, rebuiltA } = builds;
            await site.upload(A);
            await load(tab, origin + "/", { page: "A", cached: A });
            // Its upload broken first: the build in use stays whole beside it.
            await site.upload(rebuiltA);
            await site.truncate(rebuiltA.wasm, 1000);
            await load(tab, origin + "/", { page: "A", cached: A, waiting: false });
            await site.upload(rebuiltA, { which: (name) => name === rebuiltA.wasm });
            await load(tab, origin + "/", { page: "A", notice: "updated", waiting: false,
                                            cached: rebuiltA });
            await load(tab, origin + "/", { page: "rebuiltA", cached: rebuiltA });
            tab = await reopen(tab);
            await load(tab, origin + "/", { page: "rebuiltA", cached: rebuiltA, waiting: false });
        },
    },
    {
        name: "a new build reaches a second tab whole while the first stays open",
        async run({ tab, site, origin }) {
            const { A, B } = builds;
            await site.upload(A);
            await load(tab, origin + "/", { page: "A", cached: A });
            await site.upload(B);
            const second = await openTab(tab.browserContext());
            await load(second, origin + "/", { page: "A", notice: "updated", waiting: false, cached: B });
            const third = await openTab(tab.browserContext());
            await load(third, origin + "/", { page: "B", cached: B });
        },
    },
    {
        name: "another app's cache and a copy in a sibling folder keep theirs through an update",
        async run({ tab, site, origin }) {
            const { A, B } = builds;
            await site.upload(A, { into: "a" });
            await site.upload(A, { into: "b" });
            await load(tab, origin + "/a/", { page: "A", cached: A });
            await load(tab, origin + "/b/", { page: "A", cached: A });
            await tab.evaluate(async () => {
                const cache = await caches.open("lessons");
                await cache.put("/lessons/index.html", new Response("lessons"));
            });
            await site.upload(B, { into: "b" });
            await load(tab, origin + "/b/", { page: "A", notice: "updated", waiting: false, cached: B });
            await load(tab, origin + "/b/", { page: "B", cached: B });
            tab = await reopen(tab);
            await load(tab, origin + "/b/", { page: "B", cached: B, waiting: false });
            const names = await tab.evaluate(() => caches.keys());
            assert.ok(names.includes("lessons"),
                      `the other app's cache is gone: ${names.join(", ")}`);
            const lessons = await tab.evaluate(async () => (await caches.match(
                "/lessons/index.html", { cacheName: "lessons" }))?.text());
            assert.equal(lessons, "lessons");
            await load(tab, origin + "/a/", { page: "A", cached: A }, { offline: true });
        },
    },
    {
        name: "a small storage quota keeps nothing, and the page says there is no offline copy",
        async run({ tab, site, origin }) {
            const { A } = builds;
            await site.upload(A);
            const session = await tab.createCDPSession();
            await session.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 16384 });
            await load(tab, origin + "/", { page: "A", notice: "noRoom", cached: null });
        },
    },
    {
        name: "over plain HTTP from another host the page says there is no offline copy",
        async run({ tab, site, port }) {
            const { A } = builds;
            await site.upload(A);
            await load(tab, `http://${otherHost}:${port}/`,
                       { page: "A", notice: "noWorker", worker: false });
        },
    },
];

before(async () => {
    scratch = await mkdtemp(join(tmpdir(), "statuscodes-worker-"));
    builds.A = await makeBuild("A");
    builds.B = await makeBuild("B", "1.0.0.1");
    builds.rebuiltA = await makeBuild("rebuiltA");
    browser = await launch([`--host-resolver-rules=MAP ${otherHost} 127.0.0.1`]);
});

after(async () => {
    await browser?.close();
    if (scratch)
        await rm(scratch, { recursive: true, force: true });
});

for (const { name, serve: options, run } of cases) {
    test(name, async () => {
        const site = await makeSite();
        // The fault of a server that sends a file's compressed copy under the file's own type,
        // without saying it is compressed; and, in every case, a host's wrong charset for the
        // script that writes the notices.
        const faulty = { wrong: false };
        const server = await serve({ ...options, dir: site.dir, alter: (path, headers, body) => {
            if (faulty.wrong && path.endsWith(".wasm"))
                delete headers["Content-Encoding"];
            if (path.endsWith("/offline.js"))
                headers["Content-Type"] = "text/javascript; charset=ISO-8859-1";
            return { headers, body };
        } });
        const context = await browser.createBrowserContext();
        const tab = await openTab(context);
        try {
            await run({ tab, site, origin: server.origin, port: new URL(server.origin).port, faulty });
        } finally {
            await context.close();
            await server.close();
        }
    });
}
