// The folder's compressed copies: a .br and a .gz beside each file that compresses well, each
// the file itself once decompressed, and the program served from them by a server that serves
// such copies.
import { test, after } from "node:test";
import { readdir, readFile } from "node:fs/promises";
import { join } from "node:path";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import assert from "node:assert/strict";
import { launch, openProgram, serve, webDir } from "./harness.mjs";

let server, browser;

after(async () => {
    await browser?.close();
    await server?.close();
});

test("each file that compresses well has .br and .gz copies of itself", async () => {
    const names = await readdir(webDir);
    const files = names.filter((name) => !/\.(br|gz)$/.test(name));
    for (const copy of names.filter((name) => /\.(br|gz)$/.test(name)))
        assert.ok(files.includes(copy.replace(/\.(br|gz)$/, "")), `${copy} is a copy of no file`);
    const compressed = [];
    for (const file of files) {
        const body = await readFile(join(webDir, file));
        const gz = await readFile(join(webDir, file + ".gz")).catch(() => null);
        const br = await readFile(join(webDir, file + ".br")).catch(() => null);
        assert.equal(gz === null, br === null, `${file} has one copy only`);
        if (!gz)
            continue;
        compressed.push(file);
        assert.ok(gunzipSync(gz).equals(body), `${file}.gz is not ${file}`);
        assert.ok(brotliDecompressSync(br).equals(body), `${file}.br is not ${file}`);
        assert.ok(br.length < body.length * 0.9, `${file}.br saves less than a tenth`);
        // gzip -n: no name and no time in the header, so a build gives the same bytes again.
        assert.equal(gz.readUInt32LE(4), 0, `${file}.gz holds a time`);
        assert.equal(gz[3] & 0x08, 0, `${file}.gz holds a name`);
    }
    for (const file of ["index.html", "statuscodes.wasm"])
        assert.ok(compressed.includes(file), `${file} has no compressed copies`);
});

test("the program opens from the copies where the server serves them", async () => {
    server = await serve({ precompressed: true });
    browser = await launch();
    const { page, seen } = await openProgram(browser, server.origin);
    const encoding = await page.evaluate(async () => (await fetch("statuscodes.wasm",
        { cache: "no-store" })).headers.get("content-encoding"));
    assert.equal(encoding, "br");
    assert.deepEqual(seen.errors, []);
});
