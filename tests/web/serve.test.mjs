// `ostmere web --serve`'s server process: plain HTTP on loopback; on any other address HTTPS
// with a self-signed certificate made once, kept private, and the URLs a phone can open.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { chmodSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import http from "node:http";
import https from "node:https";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";

const kHere = path.dirname(fileURLToPath(import.meta.url));
const kServe = path.resolve(kHere, "../../tools/web/serve.mjs");
const kLastLine = { loopback: /^open /, network: /^put the phone in the viewer$/ };

let scratch;
let site;

before(() => {
    scratch = mkdtempSync(path.join(os.tmpdir(), "ostmere-serve-"));
    site = mkdtempSync(path.join(scratch, "site-"));
    writeFileSync(path.join(site, "index.html"), "the page");
});

after(() => rmSync(scratch, { recursive: true, force: true }));

// Starts the server on aHost and a free port; resolves {lines, port, stop} once it has said
// all it says at the start.
function serve(aHost, aLastLine) {
    const child = spawn(process.execPath, [kServe, "--root", site, "--host", aHost, "--port", "0"],
        { env: { ...process.env, XDG_DATA_HOME: path.join(scratch, "data") } });
    return new Promise((resolve, reject) => {
        let output = "";
        child.stdout.on("data", (aChunk) => {
            output += aChunk;
            const lines = output.split("\n").slice(0, -1);
            if (!lines.some((aLine) => aLastLine.test(aLine))) return;
            const port = Number(/ on https?:\/\/[^ ]+:(\d+)\//.exec(output)[1]);
            const stop = () => new Promise((aDone) => child.once("exit", aDone).kill());
            resolve({ lines, port, stop });
        });
        child.once("exit", (aCode) => reject(new Error(`serve exited ${aCode}: ${output}`)));
    });
}

function get(aModule, aPort) {
    return new Promise((resolve, reject) => {
        aModule.get({ host: "127.0.0.1", port: aPort, path: "/", rejectUnauthorized: false },
            (aResponse) => {
                let body = "";
                aResponse.on("data", (aChunk) => (body += aChunk));
                aResponse.on("end", () => resolve(body));
            }).on("error", reject);
    });
}

test("loopback serves plain HTTP and names the URL to open", async () => {
    const server = await serve("127.0.0.1", kLastLine.loopback);
    try {
        assert.equal(server.lines.at(-1), `open http://127.0.0.1:${server.port}/`);
        assert.equal(await get(http, server.port), "the page");
    } finally {
        await server.stop();
    }
});

test("a network address serves HTTPS with a private certificate made once", async () => {
    const certificates = path.join(scratch, "data", "ostmere", "web-cert");
    const first = await serve("0.0.0.0", kLastLine.network);
    let key;
    try {
        assert.match(first.lines.join("\n"), /a new self-signed certificate, made once,/);
        assert.ok(first.lines.includes("a phone on the same network can open:"));
        for (const line of first.lines.filter((aLine) => aLine.startsWith("  "))) {
            assert.match(line, new RegExp(`^  (https://[0-9.]+:${first.port}/|\\(this machine)`));
        }
        assert.equal(await get(https, first.port), "the page");
        key = readFileSync(path.join(certificates, "key.pem"));
        assert.equal(statSync(path.join(certificates, "key.pem")).mode & 0o077, 0);
        assert.equal(statSync(certificates).mode & 0o077, 0);
        assert.doesNotMatch(first.lines.join("\n"), /PRIVATE KEY/);
    } finally {
        await first.stop();
    }
    // Modes widened since, by hand or an older umask, are narrowed again.
    chmodSync(certificates, 0o755);
    chmodSync(path.join(certificates, "key.pem"), 0o644);
    const second = await serve("0.0.0.0", kLastLine.network);
    try {
        assert.match(second.lines.join("\n"), /with the self-signed certificate in /);
        assert.deepEqual(readFileSync(path.join(certificates, "key.pem")), key);
        assert.equal(statSync(path.join(certificates, "key.pem")).mode & 0o077, 0);
        assert.equal(statSync(certificates).mode & 0o077, 0);
    } finally {
        await second.stop();
    }
});
