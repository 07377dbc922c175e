// What the browser tests of the built site share: the site folder (OSTMERE_WEB_SITE, default
// build-web/site) and, for one test file, a server of it and one headless browser.
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before } from "node:test";
import { launchBrowser } from "../../tools/web/browser.mjs";
import { startServer } from "../../tools/web/server.mjs";

export const kRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const kSite = process.env.OSTMERE_WEB_SITE ?? path.join(kRoot, "build-web/site");

// Registers the test file's before and after hooks; the object's `server`, `browser` and
// `baseUrl` are there once before has run.
export function serveSite() {
    const fixture = {};
    before(async () => {
        fixture.server = await startServer({ root: kSite });
        fixture.baseUrl = `http://127.0.0.1:${fixture.server.address().port}/`;
        fixture.browser = await launchBrowser();
    });
    after(async () => {
        await fixture.browser?.close();
        fixture.server?.close();
    });
    return fixture;
}

// Waits until aPage has drawn aCount more frames, so a change of input is on screen.
export async function afterFrames(aPage, aCount) {
    const frames = await aPage.evaluate(() => window.ostmere.frames);
    await aPage.waitForFunction((aUntil) => window.ostmere.frames >= aUntil, frames + aCount);
}
