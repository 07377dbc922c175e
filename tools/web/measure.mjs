// Prints the browser build's load figures on an emulated phone (915x412 CSS pixels at a device
// pixel ratio of 2.6) in headless Chromium, the network and the CPU slowed down through the
// DevTools protocol: the bytes on the wire and the time until a tap starts the story, on a first
// visit, on a revisit and with the network off after that. Bytes are counted where the server
// writes them, headers included, so the service worker's requests count too. Exit 1 when a goal
// is missed.
// Usage: node tools/web/measure.mjs [--network fast4g|slow4g|none] [--cpu N] [SITE]
// (SITE defaults to build-web/site, made by `ostmere web`).
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { launchBrowser } from "./browser.mjs";
import { countWrittenBytes, startServer } from "./server.mjs";

const kRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
// DevTools' names; throughput in bytes per second, latency in milliseconds.
const kNetworks = {
    fast4g: { label: "Fast 4G, 9 Mbit/s, 170 ms", bytesPerSecond: 9e6 / 8, latency: 170 },
    slow4g: { label: "Slow 4G, 1.6 Mbit/s, 562.5 ms", bytesPerSecond: 1.6e6 / 8,
        latency: 562.5 },
    none: { label: "no throttling", bytesPerSecond: -1, latency: 0 },
};
const kGoals = { firstBytes: 6e6, firstSeconds: 8, revisitBytes: 50e3, revisitSeconds: 2 };
const kPhone = { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.6, isMobile: true,
    hasTouch: true };
const kTimeoutMs = 300_000;

function readOptions() {
    const { values, positionals } = parseArgs({
        allowPositionals: true,
        options: { network: { type: "string", default: "fast4g" },
            cpu: { type: "string", default: "4" } },
    });
    const network = kNetworks[values.network];
    const cpu = Number(values.cpu);
    if (!network) {
        throw new Error(`--network takes ${Object.keys(kNetworks).join(", ")}, ` +
            `not "${values.network}"`);
    }
    if (!(cpu >= 1)) throw new Error(`--cpu takes a slow-down of 1 or more, not "${values.cpu}"`);
    return { network, cpu, site: positionals[0] ?? path.join(kRoot, "build-web/site") };
}

async function throttle(aPage, aNetwork, aCpu, aOffline = false) {
    const session = await aPage.context().newCDPSession(aPage);
    await session.send("Network.enable");
    await session.send("Network.emulateNetworkConditions", {
        offline: aOffline,
        latency: aNetwork.latency,
        downloadThroughput: aNetwork.bytesPerSecond,
        uploadThroughput: aNetwork.bytesPerSecond,
    });
    await session.send("Emulation.setCPUThrottlingRate", { rate: aCpu });
}

// Opens the page and waits until a tap would start the story; its seconds from navigation.
async function visit(aContext, aUrl, aOptions, aOffline = false) {
    const page = await aContext.newPage();
    await throttle(page, aOptions.network, aOptions.cpu, aOffline);
    await page.goto(aUrl, { timeout: kTimeoutMs });
    await page.waitForFunction(() => window.ostmere?.readyMs != null || window.ostmere?.error,
        null, { timeout: kTimeoutMs });
    const status = await page.evaluate(() => ({ ...window.ostmere }));
    if (status.error) throw new Error(`the page says: ${status.error}`);
    return { page, seconds: status.readyMs / 1000 };
}

function megabytes(aBytes) {
    return `${(aBytes / 1e6).toFixed(2)} MB`;
}

function kilobytes(aBytes) {
    return `${(aBytes / 1e3).toFixed(1)} KB`;
}

async function main() {
    const options = readOptions();
    const server = await startServer({ root: options.site });
    const bytes = countWrittenBytes(server);
    const browser = await launchBrowser();
    const url = `http://127.0.0.1:${server.address().port}/`;
    const missed = [];
    const judge = (aMet, aText) => {
        if (!aMet) missed.push(aText);
        return aMet ? "met" : "MISSED";
    };
    try {
        console.log(`network ${options.network.label}; CPU ${options.cpu}x slower; phone ` +
            `${kPhone.viewport.width}x${kPhone.viewport.height} at ${kPhone.deviceScaleFactor}`);
        const context = await browser.newContext(kPhone);
        bytes.reset();
        const first = await visit(context, url, options);
        // The worker copies the site once the page has it all; that belongs to the first visit.
        await first.page.evaluate(() => navigator.serviceWorker.ready);
        const firstBytes = bytes.total();
        await first.page.close();
        console.log(`first visit  ${megabytes(firstBytes)} on the wire (goal at most ` +
            `${megabytes(kGoals.firstBytes)}: ${judge(firstBytes <= kGoals.firstBytes,
                "first visit bytes")}), tap starts the story after ${first.seconds.toFixed(2)} ` +
            `s (goal within ${kGoals.firstSeconds} s: ${judge(first.seconds <= kGoals.firstSeconds,
                "first visit time")})`);

        bytes.reset();
        const again = await visit(context, url, options);
        const againBytes = bytes.total();
        await again.page.close();
        console.log(`revisit      ${kilobytes(againBytes)} on the wire (goal at most ` +
            `${kilobytes(kGoals.revisitBytes)}: ${judge(againBytes <= kGoals.revisitBytes,
                "revisit bytes")}), tap starts the story after ${again.seconds.toFixed(2)} s ` +
            `(goal under ${kGoals.revisitSeconds} s: ${judge(again.seconds < kGoals.revisitSeconds,
                "revisit time")})`);

        await context.setOffline(true);
        const offline = await visit(context, url, options, true);
        await offline.page.click("#start");
        const playing = await offline.page.waitForFunction(() => window.ostmere.started &&
            window.ostmere.frames > 10, null, { timeout: 30_000 }).then(() => true, () => false);
        await offline.page.close();
        console.log(`offline      tap starts the story after ${offline.seconds.toFixed(2)} s, ` +
            `the story ${playing ? "plays" : "does NOT play"} (goal: plays: ` +
            `${judge(playing, "offline play")})`);
        await context.close();
    } finally {
        await browser.close();
        server.close();
    }
    if (missed.length > 0) {
        console.log(`missed: ${missed.join(", ")}`);
        process.exit(1);
    }
}

main().catch((aError) => {
    console.error(`ostmere: measuring failed: ${aError.message}`);
    process.exit(2);
});
