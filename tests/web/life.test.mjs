// What a phone does to the page: a start while it still loads, a full-screen request that
// throws, the screen's wake lock, a hidden page, a lost WebGL context, and frames so slow that
// the sound must not repeat or skip. OSTMERE_WEB_SITE names the site folder (default
// build-web/site).
import assert from "node:assert/strict";
import { test } from "node:test";
import { afterFrames, serveSite } from "./siteFixture.mjs";

const site = serveSite();

async function newPage(aInitScript) {
    const context = await site.browser.newContext();
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (aError) => errors.push(aError.message));
    page.errors = errors;
    if (aInitScript) await page.addInitScript(aInitScript);
    return page;
}

async function openStarted(aInitScript) {
    const page = await newPage(aInitScript);
    await page.goto(site.baseUrl);
    await page.waitForFunction(() => window.ostmere?.readyMs != null);
    await page.click("#start");
    await page.waitForFunction(() => window.ostmere.started);
    return page;
}

function status(aPage) {
    return aPage.evaluate(() => ({ ...window.ostmere }));
}

// Makes the page believe it is hidden or shown, as a phone's lock button or a tab switch does.
function setHidden(aPage, aHidden) {
    return aPage.evaluate((hidden) => {
        Object.defineProperty(document, "visibilityState", {
            configurable: true, get: () => (hidden ? "hidden" : "visible") });
        document.dispatchEvent(new Event("visibilitychange"));
    }, aHidden);
}


test("a tap while the sounds still load starts the story once they are there", async () => {
    const page = await newPage();
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await page.route("**/sounds/**", async (aRoute) => {
        await held;
        await aRoute.continue();
    });
    await page.goto(site.baseUrl);
    await page.waitForFunction(() => window.ostmere?.frames > 0);
    await page.click("#start");
    await page.waitForTimeout(300);
    const waiting = await status(page);
    assert.equal(waiting.started, false);
    assert.match(await page.textContent("#bytes"), /^[\d,]+ van [\d,]+ MB \(\d+%\)$/);
    assert.equal(await page.textContent("#status"), "het verhaal begint zodra alles geladen is");
    release();
    await page.waitForFunction(() => window.ostmere.started);
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

test("the start is a button that the keyboard presses, in a page that says it is Dutch",
    async () => {
    const page = await newPage();
    await page.goto(site.baseUrl);
    await page.waitForFunction(() => window.ostmere?.readyMs != null);
    assert.equal(await page.getAttribute("html", "lang"), "nl");
    assert.equal(await page.evaluate(() => document.activeElement.id), "start");
    await page.keyboard.press("Space");
    await page.waitForFunction(() => window.ostmere.started);
    await page.context().close();
});

test("forward is where the phone looks at the start, and again after a double tap", async () => {
    const page = await newPage();
    await page.goto(site.baseUrl);
    await page.waitForFunction(() => window.ostmere?.readyMs != null);
    const orient = (aAlpha) => page.evaluate((alpha) => window.dispatchEvent(
        new DeviceOrientationEvent("deviceorientation", { alpha, beta: 90, gamma: 0 })), aAlpha);
    const yaw = async () => {
        await afterFrames(page, 3);
        return page.evaluate(() => window.ostmere.yaw);
    };
    // Readings before the start do not set forward: the phone is still in the hand.
    await orient(100);
    await orient(10);
    await page.click("#start");
    await page.waitForFunction(() => window.ostmere.started);
    await orient(40);
    assert.ok(Math.abs(await yaw() + 30) < 0.5, "forward is the heading at the start");
    await page.dblclick("#canvas");
    await orient(40);
    assert.ok(Math.abs(await yaw()) < 0.5, "a double tap makes the present heading forward");
    await orient(70);
    assert.ok(Math.abs(await yaw() + 30) < 0.5, "later readings turn from it");
    await page.context().close();
});

test("a full-screen request that throws does not stop the start", async () => {
    const page = await openStarted(() => {
        Element.prototype.requestFullscreen = () => {
            throw new TypeError("full screen is not allowed here");
        };
    });
    assert.equal((await status(page)).started, true);
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

test("the screen is kept on while the story plays and again after the page was hidden",
    async () => {
    const page = await openStarted(() => {
        // A stand-in lock that the page can see released, as a hidden page's lock is.
        window.lockRequests = 0;
        navigator.wakeLock.request = async () => {
            window.lockRequests += 1;
            const sentinel = new EventTarget();
            window.lastLock = sentinel;
            return sentinel;
        };
    });
    await page.waitForFunction(() => window.ostmere.wakeLock === "held");
    await page.evaluate(() => window.lastLock.dispatchEvent(new Event("release")));
    await setHidden(page, true);
    assert.equal((await status(page)).wakeLock, "released");
    await setHidden(page, false);
    await page.waitForFunction(() => window.ostmere.wakeLock === "held");
    assert.equal(await page.evaluate(() => window.lockRequests), 2);
    await page.context().close();
});

test("a hidden page pauses the story and its sound, and goes on where it was", async () => {
    const page = await openStarted();
    await page.waitForFunction(() => window.ostmere.audio === "running");
    await setHidden(page, true);
    const hidden = await status(page);
    await page.waitForTimeout(1000);
    const later = await status(page);
    assert.equal(later.frames, hidden.frames, "no story frame runs while hidden");
    assert.equal(later.audio, "suspended");
    await setHidden(page, false);
    await afterFrames(page, 10);
    const shown = await status(page);
    assert.equal(shown.audio, "running");
    assert.equal(shown.audioJumps, 0, "the sound goes on without a jump");
    await page.context().close();
});

test("a lost WebGL context is restored and drawn into again", async () => {
    const page = await openStarted();
    await page.evaluate(() => {
        const lose = document.querySelector("canvas").getContext("webgl2")
            .getExtension("WEBGL_lose_context");
        window.loseContext = lose;
        lose.loseContext();
    });
    await page.waitForFunction(() => window.ostmere.contextLost);
    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction(() => window.ostmere.contextRestores === 1 &&
        !window.ostmere.contextLost);
    await afterFrames(page, 5);
    const colours = await page.evaluate(() => {
        const grid = new OffscreenCanvas(64, 36).getContext("2d");
        grid.drawImage(document.querySelector("canvas"), 0, 0, 64, 36);
        const rgba = grid.getImageData(0, 0, 64, 36).data;
        const seen = new Set();
        for (let i = 0; i < rgba.length; i += 4) {
            seen.add(`${rgba[i]},${rgba[i + 1]},${rgba[i + 2]}`);
        }
        return seen.size;
    });
    assert.ok(colours >= 16, `the restored canvas shows only ${colours} colours`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
});

test("at ten frames a second the sound neither repeats nor skips for 20 s", async () => {
    const page = await openStarted(() => {
        // Each animation frame takes 100 ms of the page's thread, as on a slow phone.
        const request = window.requestAnimationFrame.bind(window);
        window.requestAnimationFrame = (aStep) => request((aTime) => {
            const until = performance.now() + 95;
            while (performance.now() < until) {}
            aStep(aTime);
        });
    });
    await page.waitForFunction(() => window.ostmere.audioOutput != null);
    const start = await status(page);
    await page.waitForTimeout(20_000);
    const end = await status(page);
    const rate = (end.frames - start.frames) / 20;
    assert.ok(rate < 15, `the page drew ${rate} frames a second, not a slow phone's`);
    assert.equal(end.audioOutput, "worklet");
    assert.equal(end.audioJumps, 0, "the mix jumped to its sources' playheads");
    assert.equal(end.audioUnderruns, 0, "the audio thread ran out of sound");
    await page.context().close();
});
