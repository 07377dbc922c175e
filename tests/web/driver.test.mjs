// The test-mode driver behind `ostmere web --play`: the trace lines up to the story's end, and
// every way a page can go wrong ends the run with that reason.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { launchBrowser } from "../../tools/web/browser.mjs";
import { kStoryEnded, playTestMode } from "../../tools/web/page.mjs";
import { startServer } from "../../tools/web/server.mjs";

let scratch;
let server;
let browser;

before(async () => {
    scratch = mkdtempSync(path.join(os.tmpdir(), "ostmere-driver-"));
    server = await startServer({ root: scratch });
    browser = await launchBrowser();
});

after(async () => {
    await browser?.close();
    server?.close();
    rmSync(scratch, { recursive: true, force: true });
});

// Serves a page whose script is aScript and plays it in test mode within aTimeoutMs.
function playPage(aScript, aTimeoutMs) {
    const page = `<!doctype html><link rel="icon" href="data:,"><script>${aScript}</script>`;
    writeFileSync(path.join(scratch, "index.html"), page);
    return playTestMode(browser, `http://127.0.0.1:${server.address().port}/`, aTimeoutMs);
}

test("the trace is every console.log line until the story ends", async () => {
    const lines = await playPage(`
        console.log('{"t":0.0,"frame":0}');
        console.info("a log line of the page");
        console.warn("a warning");
        setTimeout(() => { console.log('{"t":1.0,"frame":60}'); console.info("${kStoryEnded}");
            console.log('{"t":2.0,"frame":120}'); }, 50);`);
    assert.deepEqual(lines, ['{"t":0.0,"frame":0}', '{"t":1.0,"frame":60}']);
});

test("a page that goes wrong ends the run with the reason", async () => {
    const rows = [
        ["throw new Error('no WebGL 2')", /^page error: no WebGL 2$/],
        ["console.error('the scene did not load')",
            /^console error from the page: the scene did not load/],
        ["console.log('loading...')", /^console.log line 1 is no JSON trace line: loading\.\.\.$/],
        ["document.head.append(Object.assign(document.createElement('script'), " +
            "{ src: 'ostmere.js' }))", /^request failed: http:\/\/.*\/ostmere\.js answered 404$/],
        ["console.log('{}')",
            /^timed out after 0.5 s waiting for "ostmere: story ended" \(trace lines so far: 1\)$/],
    ];
    for (const [script, reason] of rows) {
        await assert.rejects(playPage(script, 500), { message: reason }, script);
    }
});
