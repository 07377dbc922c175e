// The built site as a phone gets it: compressed on the wire, kept by the browser and its service
// worker, so that a revisit fetches no file again and the story plays with the network off.
// OSTMERE_WEB_SITE names the site folder (default build-web/site).
import assert from "node:assert/strict";
import { readdirSync, statSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { countWrittenBytes } from "../../tools/web/server.mjs";
import { kSite, serveSite } from "./siteFixture.mjs";


const site = serveSite();

// The bytes of the site's files as they stand, compressed forms left out.
function siteBytes(aFolder = kSite) {
    let sum = 0;
    for (const entry of readdirSync(aFolder, { withFileTypes: true })) {
        const file = path.join(aFolder, entry.name);
        if (entry.isDirectory()) sum += siteBytes(file);
        else if (!/\.(br|gz)$/.test(entry.name)) sum += statSync(file).size;
    }
    return sum;
}

async function openReady(aContext) {
    const page = await aContext.newPage();
    await page.goto(site.baseUrl);
    await page.waitForFunction(() => window.ostmere?.readyMs != null || window.ostmere?.error);
    assert.equal(await page.evaluate(() => window.ostmere.error), undefined);
    return page;
}

test("a revisit fetches no file again, the manifest names its icon, and the story plays " +
    "offline after one visit", async () => {
    const requested = [];
    site.server.on("request", (aRequest) => requested.push(aRequest.url));
    const bytes = countWrittenBytes(site.server);
    const context = await site.browser.newContext();
    bytes.reset();
    const first = await openReady(context);
    await first.evaluate(() => navigator.serviceWorker.ready);
    const firstBytes = bytes.total();
    await first.close();
    const whole = siteBytes();
    assert.ok(firstBytes < 0.75 * whole,
        `the first visit moved ${firstBytes} bytes of a site of ${whole}: not compressed?`);

    bytes.reset();
    requested.length = 0;
    const again = await openReady(context);
    const hashed = requested.filter((aUrl) => /\.[0-9a-f]{16}\./.test(aUrl));
    assert.deepEqual(hashed, [], "files with a content hash in their name come from the cache");
    assert.ok(bytes.total() < 20_000, `the revisit moved ${bytes.total()} bytes`);

    const manifest = await again.evaluate(async () => {
        const link = document.querySelector("link[rel=manifest]");
        const text = await (await fetch(link.href)).json();
        const icon = await fetch(new URL(text.icons[0].src, link.href));
        return { ...text, iconType: icon.headers.get("content-type") };
    });
    assert.equal(manifest.display, "fullscreen");
    assert.equal(manifest.iconType, "image/svg+xml");
    await again.close();

    await context.setOffline(true);
    const offline = await openReady(context);
    await offline.click("#start");
    await offline.waitForFunction(() => window.ostmere.started && window.ostmere.frames > 30);
    await context.close();
});
