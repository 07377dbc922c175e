// The browser build in headless Chromium: it draws the scene, turns with the phone, plays the
// same story as the headless player and starts its audio on the tap. One server and one browser
// serve every case. OSTMERE_WEB_SITE names the site folder (default build-web/site),
// OSTMERE_PLAYER the native player (default build/ostmere).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { isDeepStrictEqual } from "node:util";
import { test } from "node:test";
import { playTestMode } from "../../tools/web/page.mjs";
import { afterFrames, kRoot, serveSite } from "./siteFixture.mjs";

const kPlayer = process.env.OSTMERE_PLAYER ?? path.join(kRoot, "build/ostmere");

const site = serveSite();

// The page, once its first frame is drawn behind the start layer and a tap starts the story.
async function openPage() {
    const page = await site.browser.newPage();
    const errors = [];
    page.on("pageerror", (aError) => errors.push(aError.message));
    await page.goto(new URL("index.html", site.baseUrl).href);
    await page.waitForFunction(() => window.ostmere?.frames > 0 && window.ostmere.readyMs != null);
    assert.deepEqual(errors, []);
    return page;
}


// The canvas scaled down to a grid of RGB samples (the drawing buffer is kept for reading).
function sampleCanvas(aPage) {
    return aPage.evaluate(() => {
        const width = 96;
        const height = 54;
        const grid = new OffscreenCanvas(width, height).getContext("2d");
        grid.drawImage(document.querySelector("canvas"), 0, 0, width, height);
        const rgba = grid.getImageData(0, 0, width, height).data;
        return Array.from({ length: width * height }, (_, i) => [rgba[4 * i], rgba[4 * i + 1],
            rgba[4 * i + 2]]);
    });
}

// The share of samples whose colour differs by more than a rounding step between two grids.
function changedShare(aBefore, aAfter) {
    const changed = aBefore.filter((aRgb, i) =>
        aRgb.some((aChannel, c) => Math.abs(aChannel - aAfter[i][c]) > 8)).length;
    return changed / aBefore.length;
}

function orient(aPage, aAlpha, aBeta, aGamma) {
    return aPage.evaluate(([alpha, beta, gamma]) => window.dispatchEvent(new DeviceOrientationEvent(
        "deviceorientation", { alpha, beta, gamma })), [aAlpha, aBeta, aGamma]);
}

test("the first frame shows the scene, not a flat colour", async () => {
    const page = await openPage();
    const samples = await sampleCanvas(page);
    const counts = new Map();
    for (const rgb of samples) counts.set(rgb.join(), (counts.get(rgb.join()) ?? 0) + 1);
    const commonest = Math.max(...counts.values());
    const brightness = samples.map(([r, g, b]) => r + g + b);
    const contrast = Math.max(...brightness) - Math.min(...brightness);
    assert.ok(counts.size >= 32, `only ${counts.size} distinct colours`);
    assert.ok(commonest < 0.8 * samples.length,
        `${Math.round((100 * commonest) / samples.length)}% of the frame is one colour`);
    assert.ok(contrast >= 3 * 64, `the brightest and darkest samples differ by only ${contrast}`);
    await page.close();
});

test("the phone's orientation turns the view from its first reading", async () => {
    const page = await openPage();
    await page.click("#start");
    await orient(page, null, null, null);
    await orient(page, 40, 90, 0);
    await afterFrames(page, 3);
    const first = await page.evaluate(() => [window.ostmere.yaw, window.ostmere.pitch]);
    assert.ok(Math.abs(first[0]) < 0.5 && Math.abs(first[1]) < 0.5,
        `the first reading is forward, not yaw ${first[0]}, pitch ${first[1]}`);
    const forward = await sampleCanvas(page);

    await orient(page, 70, 90, 0);
    await afterFrames(page, 3);
    const turned = await page.evaluate(() => [window.ostmere.yaw, window.ostmere.pitch]);
    assert.ok(Math.abs(turned[0] + 30) < 0.5 && Math.abs(turned[1]) < 0.5,
        `30 degrees to the left reads as yaw ${turned[0]}, pitch ${turned[1]}`);
    const left = await sampleCanvas(page);

    await orient(page, 40, 90, 0);
    await afterFrames(page, 3);
    const back = await sampleCanvas(page);
    // The room is dark at the start, so only a small share of the frame can move at all; the
    // story runs on meanwhile, so turning back may leave a little changed.
    const turnedShare = changedShare(forward, left);
    const backShare = changedShare(forward, back);
    assert.ok(turnedShare > 0.05, `turning changes ${turnedShare} of the view`);
    assert.ok(backShare < turnedShare / 4, `turning back leaves ${backShare} of the view changed`);
    await page.close();
});

test("the trace of the story in the page equals the headless player's", async () => {
    const scratch = mkdtempSync(path.join(os.tmpdir(), "ostmere-web-trace-"));
    try {
        assert.ok(existsSync(kPlayer), `${kPlayer} is missing: ./test builds it first`);
        const nativeFile = path.join(scratch, "native.jsonl");
        execFileSync(kPlayer, ["play", "--quiet", "--trace", nativeFile], { stdio: "inherit" });
        const native = readFileSync(nativeFile, "utf8").trimEnd().split("\n").map((aLine) =>
            JSON.parse(aLine));
        const web = (await playTestMode(site.browser, site.baseUrl)).map((aLine) =>
            JSON.parse(aLine));
        const first = native.findIndex((aRow, i) => !isDeepStrictEqual(aRow, web[i]));
        const differs = first >= 0 || web.length !== native.length;
        const at = first >= 0 ? first : Math.min(web.length, native.length);
        assert.ok(!differs, `row ${at + 1} differs (${web.length} rows in the page, ` +
            `${native.length} in the player):\n  page:   ${JSON.stringify(web[at])}\n` +
            `  player: ${JSON.stringify(native[at])}`);
    } finally {
        rmSync(scratch, { recursive: true, force: true });
    }
});

test("audio starts with the tap", async () => {
    const page = await openPage();
    assert.equal(await page.evaluate(() => window.ostmere.started), false);
    await page.click("#start");
    await page.waitForFunction(() => window.ostmere.started && window.ostmere.audio === "running",
        null, { timeout: 10_000 }).catch(async () => {
        const status = await page.evaluate(() => JSON.stringify(window.ostmere));
        assert.fail(`no running audio 10 s after the tap: ${status}`);
    });
    await page.close();
});
