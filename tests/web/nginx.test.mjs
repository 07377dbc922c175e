// The built site served by Debian's nginx with the repository's configuration, as a museum or a
// CDN would host it: the right types, codings and cache rules, and the whole test-mode story
// played through it in headless Chromium. Skipped where nginx is not installed.
// OSTMERE_WEB_SITE names the site folder (default build-web/site).
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import http from "node:http";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { launchBrowser } from "../../tools/web/browser.mjs";
import { playTestMode } from "../../tools/web/page.mjs";
import { kRoot, kSite as kSiteFolder } from "./siteFixture.mjs";

const kSite = path.resolve(kSiteFolder);
const kConfig = path.join(kRoot, "tools/web/nginx/ostmere.conf");
const kBrotli = "/usr/lib/nginx/modules/ngx_http_brotli_static_module.so";
// Debian puts it in /usr/sbin, which a user's PATH may leave out.
const kNginx = ["nginx", "/usr/sbin/nginx"].find((aCommand) => !spawnSync(aCommand, ["-v"]).error);

let scratch;
let nginx;
let baseUrl;

function freePort() {
    return new Promise((resolve, reject) => {
        const probe = net.createServer().listen(0, "127.0.0.1", () => {
            const { port } = probe.address();
            probe.close(() => resolve(port));
        }).on("error", reject);
    });
}

// Resolves once nginx accepts connections on aPort, rejects with its error log if it ends.
function waitForNginx(aPort) {
    return new Promise((resolve, reject) => {
        let tries = 0;
        const ended = (aCode) => reject(new Error(`nginx ended (${aCode}): ` +
            readFileSync(path.join(scratch, "error.log"), "utf8")));
        nginx.once("exit", ended);
        const knock = () => {
            const socket = net.connect(aPort, "127.0.0.1", () => {
                socket.end();
                nginx.off("exit", ended);
                resolve();
            });
            socket.on("error", () => {
                if (++tries > 100) reject(new Error("nginx does not listen"));
                else setTimeout(knock, 50);
            });
        };
        knock();
    });
}

before(async () => {
    if (!kNginx) return;
    scratch = mkdtempSync(path.join(os.tmpdir(), "ostmere-nginx-"));
    const port = await freePort();
    const temp = (aName) => `${aName}_temp_path ${path.join(scratch, aName)};`;
    // One process in the foreground, everything it writes in the scratch folder.
    writeFileSync(path.join(scratch, "nginx.conf"), `
load_module ${kBrotli};
daemon off;
master_process off;
pid ${path.join(scratch, "nginx.pid")};
error_log ${path.join(scratch, "error.log")} warn;
events {}
http {
    include /etc/nginx/mime.types;
    default_type application/octet-stream;
    access_log off;
    ${["client_body", "proxy", "fastcgi", "uwsgi", "scgi"].map(temp).join("\n    ")}
    server {
        listen 127.0.0.1:${port};
        root ${kSite};
        include ${kConfig};
    }
}
`);
    nginx = spawn(kNginx, ["-p", scratch, "-c", path.join(scratch, "nginx.conf"), "-e",
        path.join(scratch, "error.log")], { stdio: "ignore" });
    await waitForNginx(port);
    baseUrl = `http://127.0.0.1:${port}/`;
});

after(() => {
    nginx?.kill();
    if (scratch) rmSync(scratch, { recursive: true, force: true });
});

function get(aPath, aHeaders = {}) {
    return new Promise((resolve, reject) => {
        http.get(new URL(aPath, baseUrl), { headers: aHeaders }, (aResponse) => {
            aResponse.resume();
            aResponse.on("end", () => resolve(aResponse));
        }).on("error", reject);
    });
}

test("nginx sends the site's files with their types, codings and cache rules",
    { skip: !kNginx && "nginx is not installed" }, async () => {
    const wasm = readdirSync(kSite).find((aName) => /^ostmere\.[0-9a-f]{16}\.wasm$/.test(aName));
    const sound = readdirSync(path.join(kSite, "sounds"))[0];
    const kForGood = "public, max-age=31536000, immutable";
    const rows = [
        // [path, accepted coding, type, coding sent, cache rule]
        [wasm, "br, gzip", "application/wasm", "br", kForGood],
        [wasm, "gzip", "application/wasm", "gzip", kForGood],
        [wasm, "identity", "application/wasm", undefined, kForGood],
        [`sounds/${sound}`, "br, gzip", "audio/ogg", undefined, kForGood],
        ["", "br", "text/html", "br", "no-cache"],
        ["sw.js", "gzip", "application/javascript", "gzip", "no-cache"],
        ["manifest.webmanifest", "identity", "application/manifest+json", undefined, "no-cache"],
    ];
    for (const [file, accepted, type, coding, cache] of rows) {
        const what = `/${file} for ${accepted}`;
        const response = await get(file, { "Accept-Encoding": accepted });
        assert.equal(response.statusCode, 200, what);
        assert.ok(response.headers["content-type"].startsWith(type), what);
        assert.equal(response.headers["content-encoding"], coding, what);
        assert.equal(response.headers["cache-control"], cache, what);
        assert.equal(response.headers["x-content-type-options"], "nosniff", what);
        assert.match(response.headers.etag ?? "", /^"[^"]+"$/, `${what}: a strong tag`);
        if (coding) assert.match(response.headers.vary ?? "", /Accept-Encoding/, what);
        const again = await get(file, { "Accept-Encoding": accepted,
            "If-None-Match": response.headers.etag });
        assert.equal(again.statusCode, 304, `${what} again`);
    }
});

test("the test-mode story plays to its end through nginx",
    { skip: !kNginx && "nginx is not installed" }, async () => {
    const browser = await launchBrowser();
    try {
        const lines = await playTestMode(browser, baseUrl);
        assert.ok(lines.length > 100, `only ${lines.length} trace lines`);
    } finally {
        await browser.close();
    }
});
