// The page in an emulated headset: the Immersive Web Emulation Runtime (iwer) with a Quest 3
// profile stands in for the browser's WebXR. Entering the session, turning the headset turns the
// view and the gaze, a look at the clock's dwell moves the story on, and leaving the session.
// OSTMERE_WEB_SITE names the site folder (default build-web/site).
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import path from "node:path";
import { test } from "node:test";
import { afterFrames, serveSite } from "./siteFixture.mjs";

const kIwer = path.join(path.dirname(createRequire(import.meta.url).resolve("iwer")),
    "../build/iwer.min.js");

const site = serveSite();

// Turns the emulated headset to aYaw degrees left and aPitch degrees up (WebXR's axes).
function turnHeadset(aPage, aYaw, aPitch) {
    return aPage.evaluate(([yaw, pitch]) => {
        const half = (aDegrees) => (aDegrees * Math.PI) / 360;
        // Yaw about y, then pitch about the turned x.
        const [cy, sy, cp, sp] = [Math.cos(half(yaw)), Math.sin(half(yaw)), Math.cos(half(pitch)),
            Math.sin(half(pitch))];
        window.xrDevice.quaternion.set(cy * sp, sy * cp, -sy * sp, cy * cp);
    }, [aYaw, aPitch]);
}


function canvasSamples(aPage) {
    return aPage.evaluate(() => {
        const grid = new OffscreenCanvas(64, 36).getContext("2d");
        grid.drawImage(document.querySelector("canvas"), 0, 0, 64, 36);
        return Array.from(grid.getImageData(0, 0, 64, 36).data);
    });
}

test("in an emulated headset the story enters VR, follows the head, dwells and leaves",
    async () => {
    const context = await site.browser.newContext();
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (aError) => errors.push(aError.message));
    await page.addInitScript({ path: kIwer });
    await page.addInitScript(() => {
        window.xrDevice = new IWER.XRDevice(IWER.metaQuest3);
        window.xrDevice.installRuntime({ forceInstall: true });
    });
    await page.goto(site.baseUrl);
    await page.waitForFunction(() => window.ostmere?.readyMs != null);
    assert.equal(await page.evaluate(() => window.ostmere.xr), "none");
    await page.waitForSelector("#enter-vr", { state: "visible" });
    await page.click("#enter-vr");
    await page.waitForFunction(() => window.ostmere.xr === "immersive-vr" &&
        window.ostmere.started);
    await afterFrames(page, 5);
    const ahead = await page.evaluate(() => [window.ostmere.yaw, window.ostmere.pitch]);
    assert.ok(Math.abs(ahead[0]) < 0.5 && Math.abs(ahead[1]) < 0.5, `ahead reads ${ahead}`);
    const aheadView = await canvasSamples(page);

    await turnHeadset(page, 30, 0);
    await afterFrames(page, 5);
    const turned = await page.evaluate(() => [window.ostmere.yaw, window.ostmere.pitch]);
    assert.ok(Math.abs(turned[0] + 30) < 0.5 && Math.abs(turned[1]) < 0.5,
        `30 degrees to the left reads as yaw ${turned[0]}, pitch ${turned[1]}`);
    const turnedView = await canvasSamples(page);
    const changed = aheadView.filter((aValue, i) => Math.abs(aValue - turnedView[i]) > 8).length;
    assert.ok(changed > 0.02 * aheadView.length, `turning changed ${changed} samples of the view`);

    // The clock hangs ahead, a little up; it takes a look once the story unlocks it.
    await turnHeadset(page, 0, 8);
    await page.waitForFunction(() => window.ostmere.state === "STORY_INTRO", null,
        { timeout: 30_000 });

    await page.evaluate(() => window.xrDevice.activeSession.end());
    await page.waitForFunction(() => window.ostmere.xr === "none");
    await afterFrames(page, 5);
    assert.deepEqual(errors, []);
    await context.close();
});
