// Prints the browser build's figures: the size of ostmere.wasm and ostmere.js gzipped (goal at
// most 2 MB together) and the time from navigation to the first frame in headless Chromium (goal
// within 3 s), each load in a new context so that nothing comes from the cache.
// Usage: node tools/web/measure.mjs [SITE] (default build-web/site after `ostmere web`).
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { gzipSync } from "node:zlib";
import { launchBrowser } from "./browser.mjs";
import { startServer } from "./server.mjs";

const kLoads = 7;
const kRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = process.argv[2] ?? path.join(kRoot, "build-web/site");

function printSizes() {
    let total = 0;
    for (const name of ["ostmere.wasm", "ostmere.js"]) {
        const bytes = readFileSync(path.join(site, name));
        const gzipped = gzipSync(bytes, { level: 9 }).length;
        total += gzipped;
        console.log(`${name.padEnd(14)} ${kib(bytes.length)} raw, ${kib(gzipped)} gzipped`);
    }
    console.log(`${"together".padEnd(14)} ${kib(total)} gzipped (goal at most 2048 KiB)`);
    const data = readFileSync(path.join(site, "ostmere.data")).length;
    console.log(`${"ostmere.data".padEnd(14)} ${kib(data)} raw (the assets, apart from the goal)`);
}

function kib(aBytes) {
    return `${(aBytes / 1024).toFixed(1)} KiB`.padStart(12);
}

// performance.now() counts from the navigation's start, so firstFrameMs is the time to it.
async function firstFrameTimes(aBrowser, aUrl) {
    const times = [];
    for (let load = 0; load < kLoads; ++load) {
        const context = await aBrowser.newContext();
        const page = await context.newPage();
        await page.goto(aUrl);
        await page.waitForFunction(() => window.ostmere?.firstFrameMs != null, null,
            { timeout: 30_000 });
        times.push(await page.evaluate(() => window.ostmere.firstFrameMs));
        await context.close();
    }
    return times.sort((a, b) => a - b);
}

printSizes();
const server = await startServer({ root: site });
const browser = await launchBrowser();
try {
    const times = await firstFrameTimes(browser, `http://127.0.0.1:${server.address().port}/`);
    const median = times[Math.floor(times.length / 2)];
    console.log(`first frame    ${(median / 1000).toFixed(2)} s median, ` +
        `${(times.at(-1) / 1000).toFixed(2)} s slowest of ${kLoads} loads (goal within 3 s)`);
} finally {
    await browser.close();
    server.close();
}
