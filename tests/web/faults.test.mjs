// What the page says when the program cannot start, as a school's server or a pupil's browser can
// make it: in Bulgarian, naming what failed, within 15 seconds, outside the window and without
// taking the focus; a site's security policy that allows the site's own files works, and one that
// refuses WebAssembly is named as the cause; and a server that names another character set than
// UTF-8 garbles none of the page's words.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { launch, serve, waitForFirstFrame } from "./harness.mjs";

let server, browser;
// What the server does wrong for the case at hand: alter(path, headers, body) as serve() takes it.
let fault = null;

before(async () => {
    server = await serve({ alter: (path, headers, body) => (fault ? fault(path, headers, body)
                                                                  : { headers, body }) });
    browser = await launch();
});

after(async () => {
    await browser?.close();
    await server?.close();
});

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Each case in a browser context of its own, as a first visit: no worker, no cache.
async function visit(serverFault, beforePage) {
    fault = serverFault;
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    if (beforePage)
        await page.evaluateOnNewDocument(beforePage);
    const started = Date.now();
    await page.goto(server.origin + "/", { waitUntil: "domcontentloaded" });
    return { page, context, started };
}

// The page's word once it is other than the loading one, and how long after the visit began.
async function awaitedWord(page, started, timeout = 20000) {
    const handle = await page.waitForFunction(() => {
        const shown = document.querySelector("#message:not([hidden]) p:not([hidden])");
        return shown && shown.id !== "loading" && { id: shown.id, text: shown.textContent.replace(/\s+/g, " ") };
    }, { timeout, polling: 100 });
    return { ...await handle.jsonValue(), seconds: (Date.now() - started) / 1000 };
}

// A site's security policy on every file it sends.
const underPolicy = (policy) => (path, headers, body) => ({
    headers: { ...headers, "Content-Security-Policy": policy }, body });
// The site's own files and WebAssembly, nothing inline: a common policy of school content systems.
const ownFilesPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

const missing = (file) => (path, headers, body) => (path === "/" + file ? null : { headers, body });

for (const [what, serverFault, beforePage, id, words] of [
    ["the program is missing", missing("statuscodes.wasm"), null, "failed",
     /^Файлът statuscodes\.wasm не можа да се зареди, затова програмата не може да се стартира\./],
    ["the program arrives cut short, as from a half-finished upload",
     (path, headers, body) => ({ headers, body: path === "/statuscodes.wasm" ? body.subarray(0, body.length >> 1) : body }),
     null, "broken", /^Файлът statuscodes\.wasm се изтегли повреден или непълен и браузърът не може да го изпълни\./],
    ["the browser has no WebAssembly", null, () => { delete globalThis.WebAssembly; }, "no-webassembly",
     /^Този браузър не може да изпълнява WebAssembly/],
    ["the site's security policy does not allow WebAssembly", underPolicy("default-src 'self'"), null, "policy",
     /^Програмата не може да се стартира: политиката за сигурност на сайта не позволява WebAssembly\. Съобщете на администратора на сайта, че трябва да разреши 'wasm-unsafe-eval' в script-src\.$/],
]) {
    test(`where ${what}, the page says so in Bulgarian`, async () => {
        const { page, context, started } = await visit(serverFault, beforePage);
        try {
            const word = await awaitedWord(page, started);
            assert.equal(word.id, id, word.text);
            assert.match(word.text, words);
            assert.ok(word.seconds < 15, `said after ${word.seconds} s`);
            // Outside the window, which holds nothing, and the focus left where it was.
            assert.equal(await page.$eval("#StatusForm", (form) => form.children.length), 0);
            assert.ok(await page.evaluate(() => document.activeElement === document.body));
            assert.equal(await page.$eval("#message", (message) => message.getAttribute("role")), "status");
        } finally {
            await context.close();
        }
    });
}

test("under a site's security policy of its own files and WebAssembly, nothing inline, the page works as without one", async () => {
    const { page, context } = await visit(underPolicy(ownFilesPolicy), () => {
        window.refused = [];
        document.addEventListener("securitypolicyviolation", (event) =>
            window.refused.push(`${event.violatedDirective} ${event.blockedURI}`));
    });
    try {
        const { x, y } = await waitForFirstFrame(page);
        // The window where its own style puts it, in the middle of the viewport, each control at
        // its place: the heading found where the window's style sets it.
        const form = await page.$eval("#StatusForm", (element) => element.getBoundingClientRect().toJSON());
        assert.deepEqual([x, y], [form.x, form.y]);
        assert.deepEqual([form.width, form.height], [461, 322]);
        await page.click("#Option1_3");
        assert.equal(await page.$eval("#Text1_0", (box) => box.value), " Застрашен\nЗастрашен (EN/Endangered) \n");
        assert.equal(await page.$eval("#message", (message) => message.hidden), true);
        assert.deepEqual(await page.evaluate(() => window.refused), []);
        // Kept for use offline with its policy: the worker's copy of the page carries it.
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.reload({ waitUntil: "load" });
        await waitForFirstFrame(page);
        assert.equal(await page.evaluate(async () => {
            const response = await fetch("./");
            return navigator.serviceWorker.controller && response.headers.get("Content-Security-Policy");
        }), ownFilesPolicy);
        assert.deepEqual(await page.evaluate(() => window.refused), []);
    } finally {
        await context.close();
    }
});

const asPlainText = (file) => (path, headers, body) => ({ body, headers: path === "/" + file
    ? { ...headers, "Content-Type": "text/plain", "X-Content-Type-Options": "nosniff" } : headers });

for (const [what, serverFault, file] of [
    ["the banner is missing", missing("banner.jpg"), "banner.jpg"],
    ["the script of the offline copy is missing", missing("offline.js"), "offline.js"],
    ["the script of the offline copy is sent as text/plain, not to be sniffed", asPlainText("offline.js"),
     "offline.js"],
]) {
    test(`where ${what}, the window shows all the same, and the page names the file under it`, async () => {
        const { page, context, started } = await visit(serverFault);
        try {
            const word = await awaitedWord(page, started);
            assert.equal(word.id, "missing", word.text);
            assert.ok(word.text.startsWith(`Файлът ${file} не можа да се зареди. Проверете връзката`),
                      word.text);
            assert.ok(word.seconds < 15, `said after ${word.seconds} s`);
            await page.waitForFunction(() => document.getElementById("Text1_0"));
            const [form, message] = await page.$$eval("#StatusForm, #message", (elements) =>
                elements.map((element) => element.getBoundingClientRect().toJSON()));
            assert.ok(message.top >= form.bottom, `the word at ${message.top}, the window's bottom at ${form.bottom}`);
            assert.equal(await page.evaluate(() => document.activeElement.id), "Text1_0");
        } finally {
            await context.close();
        }
    });
}

test("where the program is slow to arrive, the page says which file it awaits at 15 s, and starts once it has it", async () => {
    const { page, context, started } = await visit((path, headers, body) => {
        if (path !== "/statuscodes.wasm")
            return { headers, body };
        // Held back, as on a link that has stalled, then sent.
        return { headers, body: pause(20000).then(() => body) };
    });
    try {
        const word = await awaitedWord(page, started);
        assert.equal(word.id, "slow", word.text);
        assert.match(word.text, /^Файлът statuscodes\.wasm не се е изтеглил и след 15 секунди\. Програмата ще се стартира, щом файлът се изтегли;/);
        // Said before the program arrived, and not before the 15 s are up.
        assert.ok(word.seconds >= 15, `said after ${word.seconds} s`);
        await waitForFirstFrame(page, 30000);
        assert.equal(await page.$eval("#message", (message) => message.hidden), true);
    } finally {
        await context.close();
    }
});

test("a server that names ISO-8859-1 for every text garbles none of the page's words", async () => {
    const { page, context } = await visit((path, headers, body) => ({
        headers: { ...headers, "Content-Type": headers["Content-Type"].replace("charset=utf-8", "charset=ISO-8859-1") },
        body,
    }));
    try {
        await waitForFirstFrame(page);
        assert.equal(await page.evaluate(() => document.characterSet), "windows-1252");
        assert.equal(await page.title(), "Биология: кодове на природозащитния статус");
        assert.equal(await page.$eval("#Label1_0", (heading) => heading.textContent), "Кодове природозащитен статут");
        assert.equal(await page.$eval("#loading", (word) => word.textContent), "Програмата се зарежда…");
        assert.match(await page.$eval("#failed", (word) => word.textContent), /^Файлът  не можа да се зареди/);
        assert.equal(await page.$eval("main", (main) => main.getAttribute("aria-label")),
                     "Биология: кодове на природозащитния статус");
        await page.$eval("#Option1_3 input", (radio) => radio.click());
        assert.equal(await page.$eval("#Text1_0", (box) => box.value), " Застрашен\nЗастрашен (EN/Endangered) \n");
    } finally {
        await context.close();
    }
});
