// What every browser test of the web build shares: a static server of the folder on 127.0.0.1,
// headless Chromium, Firefox ESR and WebKitGTK each on an X server of its own, the program's page
// loaded until its window shows whole, and the pixels of a screenshot.
import { execFile, spawn } from "node:child_process";
import { createServer } from "node:http";
import { mkdtemp, readFile, rm, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { promisify } from "node:util";
import { setTimeout as sleep } from "node:timers/promises";
import { extname, join, normalize } from "node:path";
import { inflateSync } from "node:zlib";
import puppeteer from "puppeteer-core";

export const webDir = process.env.STATUSCODES_WEB_DIR;
if (!webDir)
    throw new Error("STATUSCODES_WEB_DIR names the folder that ./build.sh web writes");

// The window's size in CSS pixels, and its colours.
export const windowSize = { width: 461, height: 322 };
export const background = [0xc0, 0xc0, 0xff];
export const labelColour = [0xff, 0xc0, 0x80];

// The controls' rectangles in the window, in CSS pixels, as the designed-rectangles.txt of the
// tests in STATUSCODES_SOURCE_DIR states them in twips; none where no source folder is named,
// as for the benchmarks, which take none.
async function designedControls(file) {
    const designed = new Map((await readFile(file, "utf8"))
        .split("\n").map((line) => line.trim()).filter((line) => line && !line.startsWith("#"))
        .map((line) => {
            const [name, ...twips] = line.split(/\s+/);
            return [name, twips.slice(0, 4).map((value) => Number(value) / 15)];
        }));
    const rectangle = (name) => {
        if (!designed.has(name))
            throw new Error(`${file} has no ${name}`);
        const [x, y, width, height] = designed.get(name);
        return { x, y, width, height };
    };
    return {
        heading: rectangle("Label1(0)"),
        banner: rectangle("Picture1"),
        EX: rectangle("Option1(0)"),
        EW: rectangle("Option1(1)"),
        CR: rectangle("Option1(2)"),
        EN: rectangle("Option1(3)"),
        VU: rectangle("Option1(4)"),
        NT: rectangle("Option1(5)"),
        LC: rectangle("Option1(6)"),
        extinct: rectangle("Label1(1)"),
        threatened: rectangle("Label1(2)"),
        notThreatened: rectangle("Label1(3)"),
        box: rectangle("Text1(0)"),
    };
}
const sourceDir = process.env.STATUSCODES_SOURCE_DIR;
export const controls = sourceDir
    ? await designedControls(join(sourceDir, "tests", "designed-rectangles.txt")) : {};

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".woff2": "font/woff2",
    ".jpg": "image/jpeg",
    ".webmanifest": "application/manifest+json; charset=utf-8",
    ".png": "image/png",
    ".ico": "image/vnd.microsoft.icon",
    ".txt": "text/plain; charset=utf-8",
};

// Resolves once the response takes more data, or is gone; either way its listeners go with it,
// so that a long download under backpressure does not pile them up on the response.
function writable(response) {
    return new Promise((resolve) => {
        const done = () => {
            response.off("drain", done);
            response.off("close", done);
            resolve();
        };
        response.on("drain", done);
        response.on("close", done);
    });
}

// Serves the folder as any static web server would: each file with a validator (an ETag), so
// that a browser asking again whether its copy is current is answered 304 with no body.
// `requests` records every path asked for, `bodies` every path sent whole, `bodiesFrom` each of those
// with the address it was asked for from (its Referer: the page's, or its worker's script's),
// `bytes()` what they came to. With `precompressed`, as a server set up to serve a file's .br or .gz copy does, to a
// browser that accepts that encoding; `dir` serves another folder; `bytesPerSecond` makes all
// responses share one link of that speed, as the pupils of a classroom share their school's.
// `alter(path, headers, body)`, where given, stands for a server that serves a file otherwise:
// it returns the headers and body (or a promise of it) to send instead, or null for a file the
// server does not have.
export async function serve({ precompressed = false, dir = webDir, bytesPerSecond = 0,
                              alter } = {}) {
    const requests = [];
    const bodies = [];
    const bodiesFrom = [];
    let bytes = 0;
    let linkFreeAt = 0;
    const send = async (response, body) => {
        bytes += body.length;
        const piece = 16384;
        for (let offset = 0; bytesPerSecond && offset < body.length; offset += piece) {
            const part = body.subarray(offset, offset + piece);
            const now = performance.now();
            linkFreeAt = Math.max(linkFreeAt, now) + 1000 * part.length / bytesPerSecond;
            await sleep(linkFreeAt - now);
            if (response.destroyed)
                return;
            if (!response.write(part))
                await writable(response);
        }
        response.end(bytesPerSecond ? undefined : body);
    };
    const server = createServer(async (request, response) => {
        const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
        requests.push(path);
        const file = normalize(join(dir, path.endsWith("/") ? path + "index.html" : path));
        if (!file.startsWith(normalize(dir + "/"))) {
            response.writeHead(403).end();
            return;
        }
        try {
            let headers = { "Content-Type": types[extname(file)] ?? "application/octet-stream",
                              "Cache-Control": "no-cache" };
            const accepted = request.headers["accept-encoding"] ?? "";
            let body = null;
            let sent = file;
            for (const [encoding, suffix] of precompressed ? [["br", ".br"], ["gzip", ".gz"]] : []) {
                if (!body && accepted.includes(encoding)) {
                    body = await readFile(file + suffix).catch(() => null);
                    if (body) {
                        headers["Content-Encoding"] = encoding;
                        sent = file + suffix;
                    }
                }
            }
            body ??= await readFile(file);
            const { size, mtimeMs } = await stat(sent);
            headers.ETag = `"${size}-${Math.round(mtimeMs)}"`;
            if (alter) {
                const altered = alter(path, headers, body);
                if (!altered) {
                    response.writeHead(404).end();
                    return;
                }
                headers = altered.headers;
                body = await altered.body;
            }
            if (precompressed)
                headers.Vary = "Accept-Encoding";
            if (request.headers["if-none-match"] === headers.ETag) {
                response.writeHead(304, headers).end();
                return;
            }
            bodies.push(path);
            bodiesFrom.push({ path, referrer: request.headers.referer ?? "" });
            response.writeHead(200, headers);
            await send(response, body);
        } catch {
            if (!response.headersSent)
                response.writeHead(404);
            response.end();
        }
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    const origin = `http://127.0.0.1:${server.address().port}`;
    return {
        origin,
        requests,
        bodies,
        bodiesFrom,
        bytes: () => bytes,
        close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
    };
}

// Debian's Chromium, headless; root has no sandbox.
export async function launch(extraArgs = []) {
    const args = [...extraArgs, "--no-first-run", "--no-default-browser-check", "--lang=bg",
                  "--font-render-hinting=none"];
    if (process.getuid && process.getuid() === 0)
        args.push("--no-sandbox");
    return puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args,
                              protocolTimeout: 60000 });
}

// An X server of the caller's own: its display, and a function that ends it. An X server starts
// afresh whenever its last client leaves, and turns away a client that comes meanwhile; with
// -noreset it stays as it is, so that a browser started just as the one before it on the same
// server has ended (as WebKit's next page is) is taken.
async function startX() {
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                       { stdio: ["ignore", "ignore", "ignore", "pipe"] });
    try {
        const display = await new Promise((resolve, reject) => {
            xvfb.stdio[3].once("data", (data) => resolve(":" + String(data).trim()));
            xvfb.once("exit", (code) => reject(new Error(`Xvfb ended with ${code} before it started`)));
        });
        return { display, stop: () => xvfb.kill() };
    } catch (error) {
        xvfb.kill();
        throw error;
    }
}

// Debian's Firefox ESR, driven over WebDriver BiDi, in a window on an X server of its own, as a
// desktop's Firefox shows the page, with `prefs` on top of the tests' own. Closing the browser ends
// the server too.
export async function launchFirefox(prefs = {}) {
    const x = await startX();
    try {
        const browser = await puppeteer.launch({
            browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: false,
            env: { ...process.env, DISPLAY: x.display }, protocolTimeout: 60000,
            // The scroll bars of a classic desktop, which show without the pointer over them.
            extraPrefsFirefox: { "intl.accept_languages": "bg", "widget.gtk.overlay-scrollbars.enabled": false,
                                 ...prefs },
        });
        const close = browser.close.bind(browser);
        browser.close = async () => {
            try {
                await close();
            } finally {
                x.stop();
            }
        };
        return browser;
    } catch (error) {
        x.stop();
        throw error;
    }
}

// A port that nothing listens on now.
function freePort() {
    return new Promise((resolve, reject) => {
        const probe = createServer();
        probe.once("error", reject);
        probe.listen(0, "127.0.0.1", () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        });
    });
}

// The keys of the WebDriver protocol, by the names puppeteer gives them.
const webDriverKeys = {
    Tab: "\uE004", Enter: "\uE007", Shift: "\uE008", Control: "\uE009", Space: " ",
    PageUp: "\uE00E", PageDown: "\uE00F", End: "\uE010", Home: "\uE011",
    ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015",
};
const webDriverKey = (key) => webDriverKeys[key] ?? (/^Key[A-Z]$/.test(key) ? key.slice(3).toLowerCase() : key);

// Debian's WebKitGTK, Safari's engine: its MiniBrowser, driven by its WebDriver (WebKitWebDriver,
// which speaks classic WebDriver over HTTP), in a window on an X server of its own. Each new page
// is a WebDriver session of its own, a browser with a profile of its own (the driver has one at a
// time: a second page at once wants a browser of its own), and answers the calls
// of puppeteer's Page that the tests make. WebKit's WebDriver reports no console messages, so a
// page's `on` is there for none. Closing the browser ends its pages, the driver and the server.
// With `textOnlyZoom`, each page's text alone is enlarged as a reader enlarges it in MiniBrowser,
// once its first address has loaded: its setting to zoom text only, and Ctrl++ pressed four times
// on its window, each a step of 1.2, to 207 %. The driver's own key presses go to the page, not
// to the browser's window.
export async function launchWebKit({ textOnlyZoom = false } = {}) {
    const x = await startX();
    const port = await freePort();
    const driver = spawn("WebKitWebDriver", ["--host=127.0.0.1", `--port=${port}`],
                         { env: { ...process.env, DISPLAY: x.display }, stdio: ["ignore", "ignore", "pipe"] });
    // The last of what the driver and its browsers said, for a call that has no answer: the driver
    // never answers a new session whose browser ended before it was reached.
    let said = "";
    driver.stderr.setEncoding("utf8").on("data", (text) => { said = (said + text).slice(-2000); });
    const base = `http://127.0.0.1:${port}`;
    const call = async (method, path, body) => {
        const response = await fetch(base + path, {
            method, headers: { "Content-Type": "application/json" },
            body: body === undefined ? undefined : JSON.stringify(body),
            signal: AbortSignal.timeout(60000) }).catch((error) => {
            throw error.name === "TimeoutError"
                ? new Error(`WebKitWebDriver, ${method} ${path}: no answer within 60 s; the driver said: ${said.trim() || "nothing"}`)
                : error;
        });
        const { value } = await response.json();
        if (!response.ok)
            throw new Error(`WebKitWebDriver, ${method} ${path}: ${value.error}: ${value.message}`);
        return value;
    };
    const pages = new Set();
    const browser = {
        async close() {
            try {
                await Promise.all([...pages].map((page) => page.close()));
            } finally {
                driver.kill();
                x.stop();
            }
        },
        async newPage() {
            const { sessionId } = await call("POST", "/session", { capabilities: { alwaysMatch: {
                "webkitgtk:browserOptions": {
                    binary: "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
                    args: ["--automation", ...(textOnlyZoom ? ["--zoom-text-only=true"] : [])] } } } });
            let zoomed = !textOnlyZoom;
            const zoomText = async () => {
                const xdotool = (...args) => promisify(execFile)("xdotool", args,
                                                                  { env: { ...process.env, DISPLAY: x.display } });
                const { stdout } = await xdotool("search", "--sync", "--onlyvisible", "--class", "MiniBrowser");
                await xdotool("windowfocus", "--sync", stdout.trim().split("\n").at(-1));
                for (let press = 0; press < 4; ++press)
                    await xdotool("key", "ctrl+plus");
                zoomed = true;
            };
            const session = (method, path, body) => call(method, `/session/${sessionId}${path}`, body);
            const actions = (source) => session("POST", "/actions", { actions: [source] });
            const keys = (steps) => actions({ type: "key", id: "keyboard", actions: steps });
            const page = {
                on() {},
                evaluate: (fn, ...args) => session("POST", "/execute/sync", {
                    script: `return (${fn}).apply(null, arguments);`, args }),
                $eval: (selector, fn, ...args) => session("POST", "/execute/sync", {
                    script: `return (${fn}).apply(null, [document.querySelector(arguments[0]),
                                                        ...Array.prototype.slice.call(arguments, 1)]);`,
                    args: [selector, ...args] }),
                focus: (selector) => page.$eval(selector, (element) => element.focus()),
                async waitForFunction(fn, { timeout = 30000, polling = 100 } = {}, ...args) {
                    const until = Date.now() + timeout;
                    for (;;) {
                        const value = await page.evaluate(fn, ...args);
                        if (value)
                            return { jsonValue: async () => value };
                        if (Date.now() > until)
                            throw new Error(`waiting failed: ${timeout} ms exceeded`);
                        await sleep(polling);
                    }
                },
                async goto(url) {
                    await session("POST", "/url", { url });
                    if (!zoomed)
                        await zoomText();
                },
                reload: () => session("POST", "/refresh", {}),
                title: () => session("GET", "/title"),
                // The window's size, for the view inside it to be as asked. The driver answers a
                // new window size before the page's view has taken it, so each step waits until
                // the view has changed in each direction that the window did.
                async setViewport({ width, height }) {
                    let inner = await page.evaluate(() => [window.innerWidth, window.innerHeight]);
                    for (let step = 0; inner[0] !== width || inner[1] !== height; ++step) {
                        if (step === 3)
                            throw new Error(`WebKit's view is ${inner[0]} by ${inner[1]}, not ${width} by ${height}`);
                        const rect = await session("GET", "/window/rect");
                        await session("POST", "/window/rect", { width: rect.width + width - inner[0],
                                                                height: rect.height + height - inner[1] });
                        const resized = await page.waitForFunction((before, asked) => {
                            const now = [window.innerWidth, window.innerHeight];
                            return now.every((size, i) => size !== before[i] || asked[i] === before[i]) && now;
                        }, { timeout: 10000, polling: 50 }, inner, [width, height]).catch(() => {
                            throw new Error(`WebKit's view stayed ${inner[0]} by ${inner[1]} for 10 s after its window was resized for ${width} by ${height}`);
                        });
                        inner = await resized.jsonValue();
                    }
                },
                async screenshot({ clip } = {}) {
                    if (clip)
                        throw new Error("WebKit's screenshots are of the whole view");
                    return session("GET", "/screenshot");
                },
                mouse: {
                    click: (x, y) => actions({ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" },
                        actions: [{ type: "pointerMove", duration: 0, origin: "viewport",
                                    x: Math.round(x), y: Math.round(y) },
                                  { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }] }),
                },
                keyboard: {
                    down: (key) => keys([{ type: "keyDown", value: webDriverKey(key) }]),
                    up: (key) => keys([{ type: "keyUp", value: webDriverKey(key) }]),
                    press: (key) => keys([{ type: "keyDown", value: webDriverKey(key) },
                                          { type: "keyUp", value: webDriverKey(key) }]),
                },
                async close() {
                    if (pages.delete(page))
                        await session("DELETE", "");
                },
            };
            pages.add(page);
            return page;
        },
    };
    try {
        // The driver answers once it listens.
        const until = Date.now() + 30000;
        while (!await fetch(base + "/status").then((response) => response.ok, () => false)) {
            if (driver.exitCode !== null || Date.now() > until)
                throw new Error("WebKitWebDriver did not start within 30 s");
            await sleep(50);
        }
        return browser;
    } catch (error) {
        driver.kill();
        x.stop();
        throw error;
    }
}

// Opens the page and waits until the window shows whole. Console errors, page errors and
// requests are collected for the tests that check them; a test's own script runs in the page
// before the page's.
export async function openProgram(browser, origin, { deviceScaleFactor = 1, width = 800, height = 600,
                                                     hasTouch = false, isMobile = false,
                                                     beforePage } = {}) {
    const page = await browser.newPage();
    if (beforePage)
        await page.evaluateOnNewDocument(beforePage);
    const seen = { errors: [], requests: [] };
    page.on("console", (message) => {
        if (message.type() === "error")
            seen.errors.push(message.text());
    });
    page.on("pageerror", (error) => seen.errors.push(String(error)));
    page.on("request", (request) => seen.requests.push(request.url()));
    await page.setViewport({ width, height, deviceScaleFactor, hasTouch, isMobile });
    await page.goto(origin + "/", { waitUntil: "load" });
    await waitForFirstFrame(page);
    return { page, seen };
}

// Until the window shows whole: the program has built it, its font has loaded and its banner
// is decoded; then where the screenshot shows it, once the browser has drawn that (WebKit's
// driver takes the view as last drawn, which on a busy machine can be a frame behind).
export async function waitForFirstFrame(page, timeout = 60000) {
    await page.waitForFunction(() => {
        const banner = document.getElementById("Picture1");
        return banner && banner.complete && banner.naturalWidth > 0
            && document.fonts.check('16px "Statuscodes Serif"');
    }, { timeout, polling: 50 }).catch(() => {
        throw new Error("the window did not show whole within " + timeout / 1000 + " s");
    });
    for (const until = Date.now() + 5000; ;) {
        const found = await findWindow(page);
        if (found || await flows(page))
            return found;
        if (Date.now() > until)
            throw new Error("the window is built, but no screenshot shows it within 5 s");
        await sleep(100);
    }
}

// Whether the window's controls flow in one column, as where the window does not fit the view.
export function flows(page) {
    return page.$eval("#StatusForm", (form) => getComputedStyle(form).display === "grid");
}

// The window's top-left corner in CSS pixels, found from the heading: the topmost row of its
// colour, whose leftmost pixel is the heading's left edge, 64 pixels into the window. Null while
// no heading shows.
export async function findWindow(page) {
    const image = await screenshot(page);
    const heading = image.find(labelColour);
    if (!heading)
        return null;
    const scale = image.scale;
    const origin = { x: heading.x / scale - 64, y: heading.y / scale };
    // The background beside the heading tells a drawn window from a half-drawn one.
    if (!sameColour(image.at((origin.x + 10) * scale, (origin.y + 60) * scale), background))
        return null;
    return { ...origin, image };
}

export function sameColour(seen, expected, tolerance = 0) {
    return seen.every((value, i) => Math.abs(value - expected[i]) <= tolerance);
}

export function hex(colour) {
    return "#" + colour.map((value) => value.toString(16).padStart(2, "0")).join("").toUpperCase();
}

// A screenshot of the viewport, or of the clip's rectangle in CSS pixels, decoded: at(x, y) in
// device pixels from its top-left corner gives [r, g, b].
export async function screenshot(page, clip) {
    const png = Buffer.from(await page.screenshot({ type: "png", encoding: "base64", clip }),
                            "base64");
    const scale = await page.evaluate(() => window.devicePixelRatio);
    return { ...decodePng(png), scale };
}

// Chromium's screenshots are 8-bit RGB or RGBA, not interlaced.
function decodePng(png) {
    let offset = 8;
    let width = 0, height = 0, channels = 0;
    const data = [];
    while (offset < png.length) {
        const length = png.readUInt32BE(offset);
        const type = png.toString("latin1", offset + 4, offset + 8);
        const body = png.subarray(offset + 8, offset + 8 + length);
        if (type === "IHDR") {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[12] !== 0 || ![2, 6].includes(body[9]))
                throw new Error("unexpected PNG format");
            channels = body[9] === 6 ? 4 : 3;
        } else if (type === "IDAT") {
            data.push(body);
        }
        offset += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(height * stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        for (let i = 0; i < stride; ++i) {
            const left = i >= channels ? pixels[y * stride + i - channels] : 0;
            const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
            const upLeft = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
            let value = line[i];
            if (filter === 1) value += left;
            else if (filter === 2) value += up;
            else if (filter === 3) value += (left + up) >> 1;
            else if (filter === 4) {
                const p = left + up - upLeft;
                const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
                value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
            }
            pixels[y * stride + i] = value & 0xff;
        }
    }
    const at = (x, y) => {
        const i = Math.round(y) * stride + Math.round(x) * channels;
        return [pixels[i], pixels[i + 1], pixels[i + 2]];
    };
    const find = (colour) => {
        for (let y = 0; y < height; ++y)
            for (let x = 0; x < width; ++x)
                if (sameColour(at(x, y), colour))
                    return { x, y };
        return null;
    };
    return { width, height, at, find };
}

// The page may read and write the system clipboard, as a user can grant it; it starts empty.
export async function grantClipboard(page, origin) {
    await page.browserContext().overridePermissions(origin, ["clipboard-read", "clipboard-write",
                                                             "clipboard-sanitized-write"]);
    await page.bringToFront();
    await page.evaluate(() => navigator.clipboard.writeText(""));
}

// The clipboard's text once something has been copied there, or "" after five seconds.
export async function readClipboard(page) {
    for (let i = 0; i < 50; ++i) {
        const text = await page.evaluate(() => navigator.clipboard.readText());
        if (text)
            return text;
        await new Promise((resolve) => setTimeout(resolve, 100));
    }
    return "";
}

export async function pressControl(page, key) {
    await page.keyboard.down("Control");
    await page.keyboard.press(key);
    await page.keyboard.up("Control");
}

// The text of the box as a user gets it: click into it, select all, copy, and read the system
// clipboard.
export async function copiedText(page, origin, box) {
    await grantClipboard(page, origin);
    await page.mouse.click(box.x, box.y);
    await pressControl(page, "KeyA");
    await pressControl(page, "KeyC");
    return readClipboard(page);
}

// The views a pupil or teacher has, each as the page's viewport: the browser's width and height
// in CSS pixels, its device pixels to the CSS pixel, whether it is a touch screen, and whether
// the window fits it as designed (at least its 461 pixels and a margin on each side, the page's
// scroll bar included) or flows into one column. The narrowest view of the
// designed window is tall enough for the window and a notice of three lines below it, which
// Firefox's wider sans-serif takes there: a shorter view scrolls, and Firefox's scroll bar then
// leaves the window too little margin beside it. Where the page has been taller than the view for a
// moment (scrolledOnce), as a long word or notice there can make it while the page loads, the
// view still decides alone: at the narrowest view of the window, Firefox's scroll bar came
// then, the one column followed, and its page, taller than the view, kept both.
export const views = [
    { name: "a phone held upright", width: 360, height: 740, deviceScaleFactor: 2, touch: true, designed: false },
    { name: "zoom 400 % on a 1280 by 1024 screen", width: 320, height: 256, deviceScaleFactor: 4, touch: false, designed: false },
    { name: "zoom 300 % on a 1280 by 1024 screen", width: 426, height: 341, deviceScaleFactor: 3, touch: false, designed: false },
    { name: "the narrowest view of the designed window", width: 477, height: 480, deviceScaleFactor: 1, touch: false, designed: true },
    { name: "the narrowest view of the designed window, once the page has scrolled for a moment", width: 477, height: 480, deviceScaleFactor: 1, touch: false, designed: true, scrolledOnce: true },
    { name: "a tablet held upright", width: 768, height: 1024, deviceScaleFactor: 2, touch: true, designed: true },
    { name: "a tablet held sideways", width: 1024, height: 768, deviceScaleFactor: 2, touch: true, designed: true },
    { name: "zoom 250 % on a 1280 by 800 screen", width: 512, height: 320, deviceScaleFactor: 2.5, touch: false, designed: true },
    { name: "a desktop", width: 1280, height: 800, deviceScaleFactor: 1, touch: false, designed: true },
];

// The page taller than the view for a frame, as a word or notice that wraps to more lines can
// make it, and as it was again, drawn once more.
export async function scrollForAMoment(page) {
    await page.evaluate(() => new Promise((resolve) => {
        const tall = document.createElement("div");
        tall.style.height = "200vh";
        document.body.append(tall);
        const frame = (then) => requestAnimationFrame(() => requestAnimationFrame(then));
        frame(() => {
            tall.remove();
            frame(resolve);
        });
    }));
}

// The page as it opens with one of the offline copy's notices: in a browser that keeps no copy,
// as a page over plain HTTP from another host is, the page says so in its strip. For the
// `beforePage` of openProgram(), and a wait until the notice shows.
export function withoutOfflineCopy() {
    delete Navigator.prototype.serviceWorker;
}
export async function noticeShown(page) {
    await page.waitForFunction(() => !!document.querySelector("body > aside")?.textContent,
                               { timeout: 10000, polling: 50 })
        .catch(() => { throw new Error("no notice of the offline copy within 10 s"); });
}

// The shown controls in the window's reading order, and what the page's layout makes of each:
// its rectangle in the page (scrolled to its top-left corner), the view's size, how far the page
// and the box scroll sideways, the box's font size, the page's pinch-zoom scale, and the controls
// that the offline copy's notice lies over with the page scrolled to its end, as far as the page
// lets a pupil bring its last lines up (null where no notice shows).
export async function viewLayout(page) {
    return page.evaluate(() => {
        const form = document.getElementById("StatusForm");
        // A group of buttons stands for the buttons it owns.
        const owned = (element) => element.getAttribute("aria-owns").split(" ")
            .map((id) => document.getElementById(id));
        const shown = owned(form)
            .flatMap((element) => (element.getAttribute("role") === "group" ? owned(element) : [element]))
            .filter((element) => element.getClientRects().length > 0 && element.id !== "announcement");
        const rectangle = (element) => {
            const { left, top, width, height } = element.getBoundingClientRect();
            return { left: left + scrollX, top: top + scrollY, width, height };
        };
        const box = document.getElementById("Text1_0");
        const notice = document.querySelector("body > aside");
        scrollTo(0, document.documentElement.scrollHeight);
        const over = (one, other) => one.top < other.bottom && other.top < one.bottom
            && one.left < other.right && other.left < one.right;
        const covered = notice && shown.filter((element) =>
            over(element.getBoundingClientRect(), notice.getBoundingClientRect())).map(({ id }) => id);
        scrollTo(0, 0);
        return {
            controls: shown.map((element) => ({ id: element.id, ...rectangle(element) })),
            covered,
            form: rectangle(form),
            view: { width: document.documentElement.clientWidth, height: document.documentElement.clientHeight },
            pageWidth: document.documentElement.scrollWidth,
            boxWidth: { scroll: box.scrollWidth, client: box.clientWidth },
            boxFont: getComputedStyle(box).fontSize,
            scale: visualViewport.scale,
            viewportMeta: document.querySelector("meta[name=viewport]").content,
        };
    });
}

// The views' checks on a layout, each as a list of what is wrong, empty where nothing is: nothing
// wider than the view, every control in it sideways (vertical scrolling reaches the rest) and
// clear of the offline copy's notice at the page's end, the
// box's text at the window's 16 px and wrapped to the box, every button a target of 24 by 24
// pixels or spaced as WCAG 2.5.8 allows a smaller one, and the controls where the view puts
// them: at their designed rectangles, or flowing down in reading order with the box across the
// view.
export function viewFaults(layout, view) {
    const faults = [];
    const { controls: placed, form, view: size } = layout;
    if (layout.pageWidth > size.width)
        faults.push(`the page is ${layout.pageWidth} px wide in a ${size.width} px view`);
    for (const { id, left, top, width } of placed) {
        if (left < 0 || left + width > size.width || top < 0)
            faults.push(`${id} at ${left},${top}, ${width} px wide, is out of the view's width`);
    }
    if (layout.covered === null)
        faults.push("no notice of the offline copy shows");
    else if (layout.covered.length > 0)
        faults.push(`the notice lies over ${layout.covered.join(", ")} with the page scrolled to its end`);
    if (layout.boxFont !== "16px")
        faults.push(`the box's text is ${layout.boxFont}`);
    if (layout.scale !== 1)
        faults.push(`the page shows at a scale of ${layout.scale}`);
    if (/user-scalable\s*=\s*(no|0)|maximum-scale/.test(layout.viewportMeta))
        faults.push(`the page forbids pinch zoom: ${layout.viewportMeta}`);
    if (layout.boxWidth.scroll > layout.boxWidth.client)
        faults.push(`the box's lines are ${layout.boxWidth.scroll} px wide in its ${layout.boxWidth.client}`);
    const targets = placed.filter(({ id }) => id.startsWith("Option1_"));
    const centre = ({ left, top, width, height }) => [left + width / 2, top + height / 2];
    const small = ({ width, height }) => width < 24 || height < 24;
    for (const target of targets) {
        if (!small(target))
            continue;
        // A 24 px circle on its centre meets no other target, nor another small one's circle.
        const [x, y] = centre(target);
        for (const other of targets.filter((other) => other !== target)) {
            const [ox, oy] = centre(other);
            const nearestX = Math.max(other.left, Math.min(x, other.left + other.width));
            const nearestY = Math.max(other.top, Math.min(y, other.top + other.height));
            if (Math.hypot(nearestX - x, nearestY - y) < 12
                || (small(other) && Math.hypot(ox - x, oy - y) < 24))
                faults.push(`${target.id}, ${target.width} by ${target.height} px, is too close to ${other.id}`);
        }
    }
    if (view.designed) {
        const ids = { Text1_0: "box", Label1_0: "heading", Picture1: "banner", Label1_1: "extinct",
                      Label1_2: "threatened", Label1_3: "notThreatened" };
        ["EX", "EW", "CR", "EN", "VU", "NT", "LC"].forEach((code, i) => { ids[`Option1_${i}`] = code; });
        const expectedLeft = Math.max(0, Math.round((size.width - windowSize.width) / 2));
        const expectedTop = Math.max(0, Math.round((size.height - windowSize.height) / 2));
        if (form.left !== expectedLeft || form.top !== expectedTop || form.width !== windowSize.width
            || form.height !== windowSize.height)
            faults.push(`the window is at ${JSON.stringify(form)}, not ${windowSize.width} by ` +
                        `${windowSize.height} at ${expectedLeft},${expectedTop}`);
        for (const { id, left, top, width, height } of placed) {
            const designed = controls[ids[id]];
            const seen = { x: left - form.left, y: top - form.top, width, height };
            if (JSON.stringify(seen) !== JSON.stringify(designed))
                faults.push(`${id} at ${JSON.stringify(seen)}, designed ${JSON.stringify(designed)}`);
        }
    } else {
        // Each control below the one before it in reading order, or beside it on its row.
        for (let i = 1; i < placed.length; ++i) {
            const [before, after] = [placed[i - 1], placed[i]];
            const sameRow = Math.abs(after.top - before.top) < 0.01
                && after.left > before.left + before.width - 0.01;
            if (!sameRow && after.top < before.top + before.height)
                faults.push(`${after.id} is not after ${before.id}`);
        }
        const box = placed.find(({ id }) => id === "Text1_0");
        if (box.left > 8 || box.left + box.width < size.width - 8.5)
            faults.push(`the box spans ${box.left} to ${box.left + box.width} of a ${size.width} px view`);
    }
    return faults;
}

// The page printed to PDF as the browser prints it, on A4 with its default margins, each page
// rendered at 48 dots per inch: how many pages, their text, and the colours of their pixels.
export async function printed(page, pdfOptions = {}) {
    const run = promisify(execFile);
    const dir = await mkdtemp(join(tmpdir(), "statuscodes-print-"));
    try {
        const pdf = join(dir, "page.pdf");
        await writeFile(pdf, await page.pdf({ format: "A4", margin: { top: "1cm", right: "1cm",
                                              bottom: "1cm", left: "1cm" }, ...pdfOptions }));
        const { stdout: text } = await run("pdftotext", ["-enc", "UTF-8", pdf, "-"]);
        const { stdout: info } = await run("pdfinfo", [pdf]);
        await run("pdftoppm", ["-r", "48", "-png", pdf, join(dir, "page")]);
        const pages = Number(/^Pages:\s+(\d+)/m.exec(info)[1]);
        const colours = new Set();
        for (let number = 1; number <= pages; ++number) {
            const name = pages > 9 ? String(number).padStart(2, "0") : String(number);
            const image = decodePng(await readFile(join(dir, `page-${name}.png`)));
            for (let y = 0; y < image.height; ++y)
                for (let x = 0; x < image.width; ++x)
                    colours.add(hex(image.at(x, y)));
        }
        return { pages, text, colours };
    } finally {
        await rm(dir, { recursive: true, force: true });
    }
}
