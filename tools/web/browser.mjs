// Launches Debian's Chromium headless through playwright-core, set up for the page: WebGL 2 on
// the software rasteriser, audio without a gesture, and nothing that talks to the network.
import { accessSync, constants } from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";

const kFlags = [
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--autoplay-policy=no-user-gesture-required",
];

// OSTMERE_CHROMIUM when set, else the first `chromium` on PATH; undefined when there is none.
export function findChromium() {
    if (process.env.OSTMERE_CHROMIUM) return process.env.OSTMERE_CHROMIUM;
    for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
        const candidate = path.join(dir || ".", "chromium");
        try {
            accessSync(candidate, constants.X_OK);
            return candidate;
        } catch {}
    }
    return undefined;
}

// Each launch gets a new empty profile (playwright makes and removes a temporary one). The
// sandbox cannot start as root, so only root runs without it.
export async function launchBrowser() {
    const executablePath = findChromium();
    if (!executablePath) {
        throw new Error("no chromium found: install Debian's chromium or set OSTMERE_CHROMIUM");
    }
    return chromium.launch({
        executablePath,
        headless: true,
        chromiumSandbox: process.getuid?.() !== 0,
        args: kFlags,
    });
}
