// A static file server for the browser build's site folder: GET and HEAD of files inside the
// folder only, with the MIME types the page needs (application/wasm for streaming compile). A
// file's NAME.br or NAME.gz beside it is sent in its place to a browser that accepts that coding;
// every answer has a strong ETag (a hash of the bytes sent) and is answered 304 when the browser
// has those bytes; files with a content hash in their name may be kept for good, the rest are
// checked again on every use.
import { createHash } from "node:crypto";
import { createReadStream } from "node:fs";
import { readFile, realpath, stat } from "node:fs/promises";
import http from "node:http";
import https from "node:https";
import net from "node:net";
import path from "node:path";
import { kHashedName } from "./pack-site.mjs";

const kMimeTypes = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".css": "text/css; charset=utf-8",
    ".png": "image/png",
    ".jpg": "image/jpeg",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
    ".wav": "audio/wav",
    ".ogg": "audio/ogg",
    ".webmanifest": "application/manifest+json",
};

const kKeepForGood = "public, max-age=31536000, immutable";
const kCheckEachTime = "no-cache";
// Preferred first.
const kCodings = [["br", ".br"], ["gzip", ".gz"]];

export function cacheControl(aFile) {
    return kHashedName.test(path.basename(aFile)) ? kKeepForGood : kCheckEachTime;
}

// The codings of an Accept-Encoding header that are not refused with q=0.
function acceptedCodings(aHeader) {
    const accepted = new Set();
    for (const part of (aHeader ?? "").split(",")) {
        const [name, ...parameters] = part.trim().toLowerCase().split(";");
        const refused = parameters.some((aParameter) => /^\s*q=0(\.0*)?\s*$/.test(aParameter));
        if (name && !refused) accepted.add(name);
    }
    return accepted;
}

// Strong ETags by file, kept while the file's size and time stay.
const gTags = new Map();

async function entityTag(aFile, aInfo) {
    const known = gTags.get(aFile);
    if (known && known.size === aInfo.size && known.mtimeMs === aInfo.mtimeMs) return known.tag;
    const bytes = await readFile(aFile);
    const tag = `"${createHash("sha256").update(bytes).digest("base64url").slice(0, 22)}"`;
    gTags.set(aFile, { size: aInfo.size, mtimeMs: aInfo.mtimeMs, tag });
    return tag;
}

// The file to send for aFile and the coding it is in: a precompressed form the browser accepts,
// else the file itself.
function isInside(aRoot, aPath) {
    return aPath === aRoot || aPath.startsWith(aRoot + path.sep);
}

async function variantFor(aRoot, aFile, aAcceptEncoding) {
    const accepted = acceptedCodings(aAcceptEncoding);
    for (const [coding, suffix] of kCodings) {
        if (!accepted.has(coding)) continue;
        try {
            // A compressed copy may be a link as well: like the file, it must stay in the site.
            const variant = await realpath(aFile + suffix);
            const info = await stat(variant);
            if (isInside(aRoot, variant) && info.isFile()) return { file: variant, info, coding };
        } catch {}
    }
    return { file: aFile, info: await stat(aFile), coding: undefined };
}

function matchesTag(aIfNoneMatch, aTag) {
    if (!aIfNoneMatch) return false;
    return aIfNoneMatch.trim() === "*" ||
        aIfNoneMatch.split(",").some((aCandidate) =>
            aCandidate.trim().replace(/^W\//, "") === aTag);
}

export function mimeType(aFile) {
    return kMimeTypes[path.extname(aFile).toLowerCase()] ?? "application/octet-stream";
}

// True for 127.0.0.0/8, ::1 and localhost: addresses only this machine reaches.
export function isLoopback(aHost) {
    if (aHost === "localhost" || aHost === "::1") return true;
    return net.isIPv4(aHost) && aHost.startsWith("127.");
}

class HttpError extends Error {
    constructor(aStatus, aMessage) {
        super(aMessage);
        this.status = aStatus;
    }
}

// The file a request path names, resolved through links, or an HttpError. A path that leaves
// the folder (by "..", an encoded separator or a link) is refused, not looked up elsewhere.
export async function resolveRequestPath(aRoot, aUrlPath) {
    // The raw path, not a URL parser's normalised one: a ".." is refused, never folded away.
    const rawPath = aUrlPath.split(/[?#]/)[0];
    let decoded;
    try {
        decoded = decodeURIComponent(rawPath);
    } catch {
        throw new HttpError(400, "bad request path");
    }
    if (!decoded.startsWith("/")) throw new HttpError(400, "bad request path");
    if (decoded.includes("\0") || decoded.split(/[\\/]/).includes("..")) {
        throw new HttpError(403, "outside the site folder");
    }
    let file = path.resolve(aRoot, "." + decoded);
    const inside = (aPath) => isInside(aRoot, aPath);
    if (!inside(file)) throw new HttpError(403, "outside the site folder");
    try {
        file = await realpath(file);
        if (!inside(file)) throw new HttpError(403, "outside the site folder");
        let info = await stat(file);
        if (info.isDirectory()) {
            // A folder's index.html may itself be a link out of the site.
            file = await realpath(path.join(file, "index.html"));
            if (!inside(file)) throw new HttpError(403, "outside the site folder");
            info = await stat(file);
        }
        if (!info.isFile()) throw new HttpError(404, "not found");
        return { file, size: info.size };
    } catch (error) {
        if (error instanceof HttpError) throw error;
        throw new HttpError(404, "not found");
    }
}

async function answer(aRoot, aRequest, aResponse) {
    if (aRequest.method !== "GET" && aRequest.method !== "HEAD") {
        aResponse.writeHead(405, { Allow: "GET, HEAD", "Content-Type": "text/plain" });
        aResponse.end("only GET and HEAD\n");
        return;
    }
    try {
        const { file } = await resolveRequestPath(aRoot, aRequest.url);
        const variant = await variantFor(aRoot, file, aRequest.headers["accept-encoding"]);
        const tag = await entityTag(variant.file, variant.info);
        const headers = {
            "Content-Type": mimeType(file),
            "Cache-Control": cacheControl(file),
            ETag: tag,
            Vary: "Accept-Encoding",
            "X-Content-Type-Options": "nosniff",
        };
        if (matchesTag(aRequest.headers["if-none-match"], tag)) {
            aResponse.writeHead(304, headers);
            aResponse.end();
            return;
        }
        if (variant.coding) headers["Content-Encoding"] = variant.coding;
        headers["Content-Length"] = variant.info.size;
        aResponse.writeHead(200, headers);
        if (aRequest.method === "HEAD") {
            aResponse.end();
            return;
        }
        createReadStream(variant.file)
            .on("error", () => aResponse.destroy())
            .pipe(aResponse);
    } catch (error) {
        const status = error instanceof HttpError ? error.status : 500;
        aResponse.writeHead(status, { "Content-Type": "text/plain; charset=utf-8" });
        aResponse.end(`${error.message}\n`);
    }
}

// Slow or idle clients must not hold the server: a client has this long for its TLS handshake
// and its request's headers, and one address may hold this many connections at once.
export const kHeadersTimeoutMs = 5000;
export const kConnectionsPerAddress = 32;

// Closes connections of an address beyond kConnectionsPerAddress as they come.
function capConnectionsPerAddress(aServer) {
    const open = new Map();
    aServer.on("connection", (aSocket) => {
        const address = aSocket.remoteAddress;
        const count = (open.get(address) ?? 0) + 1;
        if (count > kConnectionsPerAddress) {
            aSocket.destroy();
            return;
        }
        open.set(address, count);
        aSocket.once("close", () => {
            const left = open.get(address) - 1;
            if (left === 0) open.delete(address);
            else open.set(address, left);
        });
    });
}

// Serves aRoot on aHost:aPort (0 picks a free port); HTTPS when aTls ({key, cert}) is given.
// Resolves to the listening server once it accepts connections.
export async function startServer({ root, host = "127.0.0.1", port = 0, tls }) {
    const realRoot = await realpath(root);
    const handler = (aRequest, aResponse) => {
        answer(realRoot, aRequest, aResponse);
    };
    const options = {
        headersTimeout: kHeadersTimeoutMs,
        requestTimeout: 2 * kHeadersTimeoutMs,
        // How often those time-outs are checked; Node's default lets a client stay 30 s.
        connectionsCheckingInterval: 500,
    };
    const server = tls
        ? https.createServer({ ...tls, ...options, handshakeTimeout: kHeadersTimeoutMs }, handler)
        : http.createServer(options, handler);
    capConnectionsPerAddress(server);
    await new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(port, host, () => {
            server.off("error", reject);
            resolve();
        });
    });
    return server;
}

// Counts the bytes aServer writes on all its connections, headers included, from the last
// reset() on: {reset(), total()}.
export function countWrittenBytes(aServer) {
    const sockets = new Map();
    aServer.on("connection", (aSocket) => sockets.set(aSocket, 0));
    return {
        reset() {
            for (const socket of sockets.keys()) sockets.set(socket, socket.bytesWritten);
        },
        total() {
            let sum = 0;
            for (const [socket, base] of sockets) sum += socket.bytesWritten - base;
            return sum;
        },
    };
}
