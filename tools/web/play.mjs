// `ostmere web --play`: serves the site on a free loopback port, plays the whole story in test
// mode in headless Chromium and writes its trace as JSON Lines. Exit 0, or 1 with the reason.
import { writeFileSync } from "node:fs";
import { parseArgs } from "node:util";
import { launchBrowser } from "./browser.mjs";
import { playTestMode } from "./page.mjs";
import { startServer } from "./server.mjs";

async function main() {
    const { values } = parseArgs({
        options: { root: { type: "string" }, trace: { type: "string", default: "-" } },
    });
    const server = await startServer({ root: values.root });
    const browser = await launchBrowser().catch((aError) => {
        server.close();
        throw aError;
    });
    try {
        const lines = await playTestMode(browser, `http://127.0.0.1:${server.address().port}/`);
        const text = lines.map((aLine) => aLine + "\n").join("");
        if (values.trace === "-") {
            process.stdout.write(text);
        } else {
            writeFileSync(values.trace, text);
        }
        console.error(`ostmere: the story ended after ${lines.length} trace lines`);
    } finally {
        await browser.close();
        server.close();
    }
}

main().catch((aError) => {
    console.error(`ostmere: web play failed: ${aError.message}`);
    process.exit(1);
});
