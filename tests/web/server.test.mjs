// The site server: what it serves, with which type, and that no request path reaches a file
// outside the site folder.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import {
    kConnectionsPerAddress,
    kHeadersTimeoutMs,
    startServer,
} from "../../tools/web/server.mjs";

let scratch;
let server;

// Sends aTarget exactly as written (no client folds its "..") and resolves
// {status, headers, body}.
function rawRequest(aTarget, aMethod = "GET", aHeaders = {}) {
    return new Promise((resolve, reject) => {
        const socket = net.connect(server.address().port, "127.0.0.1");
        let reply = "";
        socket.on("data", (aChunk) => (reply += aChunk));
        socket.on("error", reject);
        socket.on("end", () => {
            const [head, ...body] = reply.split("\r\n\r\n");
            const [statusLine, ...headerLines] = head.split("\r\n");
            const headers = Object.fromEntries(headerLines.map((aLine) => {
                const colon = aLine.indexOf(":");
                return [aLine.slice(0, colon).toLowerCase(), aLine.slice(colon + 1).trim()];
            }));
            const status = Number(statusLine.split(" ")[1]);
            resolve({ status, headers, body: body.join("\r\n\r\n") });
        });
        const extra = Object.entries(aHeaders).map(([aName, aValue]) => `${aName}: ${aValue}\r\n`);
        socket.write(`${aMethod} ${aTarget} HTTP/1.1\r\nHost: site\r\nConnection: close\r\n` +
            `${extra.join("")}\r\n`);
    });
}

before(async () => {
    scratch = mkdtempSync(path.join(os.tmpdir(), "ostmere-server-"));
    const site = path.join(scratch, "site");
    mkdirSync(path.join(site, "sub"), { recursive: true });
    const files = ["index.html", "ostmere.js", "ostmere.wasm", "ostmere.data", "sub/index.html",
        "ostmere.0123456789abcdef.wasm", "ostmere.0123456789abcdef.wasm.br",
        "ostmere.0123456789abcdef.wasm.gz"];
    for (const name of files) {
        writeFileSync(path.join(site, name), `content of ${name}`);
    }
    writeFileSync(path.join(scratch, "secret.txt"), "outside");
    symlinkSync(path.join(scratch, "secret.txt"), path.join(site, "link-out.txt"));
    symlinkSync(scratch, path.join(site, "dir-out"));
    mkdirSync(path.join(site, "leak"));
    symlinkSync(path.join(scratch, "secret.txt"), path.join(site, "leak", "index.html"));
    symlinkSync(path.join(scratch, "secret.txt"), path.join(site, "ostmere.js.br"));
    server = await startServer({ root: site });
});

after(() => {
    server.close();
    rmSync(scratch, { recursive: true, force: true });
});

test("files of the site come with the type the browser needs", async () => {
    const rows = [
        ["/", "text/html; charset=utf-8", "content of index.html"],
        ["/index.html?test&mono", "text/html; charset=utf-8", "content of index.html"],
        ["/ostmere.js", "text/javascript; charset=utf-8", "content of ostmere.js"],
        ["/ostmere.wasm", "application/wasm", "content of ostmere.wasm"],
        ["/ostmere.data", "application/octet-stream", "content of ostmere.data"],
        ["/sub/", "text/html; charset=utf-8", "content of sub/index.html"],
    ];
    for (const [target, type, body] of rows) {
        const reply = await rawRequest(target);
        const got = [reply.status, reply.headers["content-type"], reply.body];
        assert.deepEqual(got, [200, type, body], target);
    }
});

test("no request path leaves the site folder", async () => {
    const rows = [
        ["/../secret.txt", 403],
        ["/sub/../../secret.txt", 403],
        ["/%2e%2e/secret.txt", 403],
        ["/..%2fsecret.txt", 403],
        ["/sub%2f..%2f..%2fsecret.txt", 403],
        ["/..%5csecret.txt", 403],
        ["/index.html%00.png", 403],
        ["/link-out.txt", 403],
        ["/dir-out/secret.txt", 403],
        ["/leak/", 403],
        ["/missing.js", 404],
        ["/%zz", 400],
    ];
    for (const [target, status] of rows) {
        const reply = await rawRequest(target);
        assert.equal(reply.status, status, target);
        assert.doesNotMatch(reply.body, /outside$/m, target);
    }
});

test("a compressed copy that links out of the site is never sent", async () => {
    const reply = await rawRequest("/ostmere.js", "GET", { "Accept-Encoding": "br" });
    assert.deepEqual([reply.status, reply.headers["content-encoding"], reply.body],
        [200, undefined, "content of ostmere.js"]);
});

test("only GET and HEAD are answered", async () => {
    const head = await rawRequest("/ostmere.wasm", "HEAD");
    assert.deepEqual([head.status, head.headers["content-length"], head.body], [200, "23", ""]);
    const post = await rawRequest("/index.html", "POST");
    assert.deepEqual([post.status, post.headers.allow], [405, "GET, HEAD"]);
});

test("a precompressed form goes to browsers that take it, with tags and cache rules", async () => {
    const hashed = "/ostmere.0123456789abcdef.wasm";
    const rows = [
        // [request headers, coding answered, body]
        [{ "Accept-Encoding": "gzip, deflate, br" }, "br",
            "content of ostmere.0123456789abcdef.wasm.br"],
        [{ "Accept-Encoding": "gzip" }, "gzip", "content of ostmere.0123456789abcdef.wasm.gz"],
        [{ "Accept-Encoding": "br;q=0, gzip" }, "gzip",
            "content of ostmere.0123456789abcdef.wasm.gz"],
        [{}, undefined, "content of ostmere.0123456789abcdef.wasm"],
    ];
    const tags = new Set();
    for (const [headers, coding, body] of rows) {
        const reply = await rawRequest(hashed, "GET", headers);
        assert.equal(reply.status, 200, JSON.stringify(headers));
        assert.equal(reply.headers["content-encoding"], coding, JSON.stringify(headers));
        assert.equal(reply.headers["content-type"], "application/wasm");
        assert.equal(reply.headers.vary, "Accept-Encoding");
        assert.equal(reply.headers["cache-control"], "public, max-age=31536000, immutable");
        assert.match(reply.headers.etag, /^"[^"]+"$/, "a strong tag");
        assert.equal(reply.body, body);
        tags.add(reply.headers.etag);
    }
    assert.equal(tags.size, 3, "each coding has its own tag");

    const page = await rawRequest("/index.html");
    assert.equal(page.headers["cache-control"], "no-cache");
    const again = await rawRequest("/index.html", "GET", { "If-None-Match": page.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body, "");
    assert.equal(again.headers.etag, page.headers.etag);
    const changed = await rawRequest("/index.html", "GET", { "If-None-Match": '"other"' });
    assert.equal(changed.status, 200);
});

// A connection from aAddress that sends half a request and waits; resolves when it connected,
// with a promise of its close.
function slowClient(aAddress) {
    return new Promise((resolve, reject) => {
        const socket = net.connect({ port: server.address().port, host: "127.0.0.1",
            localAddress: aAddress });
        socket.on("error", () => {});
        socket.resume();
        const closed = new Promise((aClosed) => socket.on("close", aClosed));
        socket.on("connect", () => {
            socket.write("GET / HTTP/1.1\r\nHost: site\r\n");
            resolve({ socket, closed });
        });
        setTimeout(() => reject(new Error("no connection")), 2000);
    });
}

test("slow clients neither block others nor hold the server for long", async () => {
    const slow = [];
    for (let i = 0; i < kConnectionsPerAddress; ++i) slow.push(await slowClient("127.0.0.2"));
    const extra = await slowClient("127.0.0.2");
    const start = Date.now();
    await extra.closed;
    assert.ok(Date.now() - start < kHeadersTimeoutMs, "one address holds no more than its share");
    const reply = await rawRequest("/ostmere.js");
    assert.equal(reply.status, 200, "another client is served meanwhile");
    await Promise.all(slow.map((aClient) => aClient.closed));
    assert.ok(Date.now() - start < 3 * kHeadersTimeoutMs, "half a request is given up in time");
});
