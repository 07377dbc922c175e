// Makes the browser build's site folder from emscripten's output: every file but the page, its
// service worker and its manifest gets its content's hash in its name (so servers may let
// browsers keep it for good), the page learns those names and sizes, and every file that
// compresses is written beside itself as NAME.br and NAME.gz for servers that send them as they
// are. The new folder is made beside the old one and takes its place whole.
// Usage: node tools/web/pack-site.mjs --page DIR --sounds DIR --out DIR
import { createHash } from "node:crypto";
import { mkdirSync, readFileSync, readdirSync, renameSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { parseArgs } from "node:util";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

// Files already compressed gain nothing from another pass.
const kCompressible = new Set([".html", ".js", ".wasm", ".data", ".json", ".svg",
    ".webmanifest", ".txt"]);
// What a hashed name looks like; server.mjs and the nginx configuration match the same.
export const kHashedName = /\.[0-9a-f]{16}\.[a-z0-9]+$/;
const kFilesMark = "/*OSTMERE_FILES*/null";
const kSiteMark = "/*OSTMERE_SITE*/null";

function hashOf(aBytes) {
    return createHash("sha256").update(aBytes).digest("hex").slice(0, 16);
}

function hashedName(aName, aBytes) {
    const extension = path.extname(aName);
    return `${aName.slice(0, -extension.length)}.${hashOf(aBytes)}${extension}`;
}

// Writes aBytes as aOut/aName and, where it pays, its brotli and gzip forms.
function writeWithCompressed(aOut, aName, aBytes) {
    const file = path.join(aOut, aName);
    mkdirSync(path.dirname(file), { recursive: true });
    writeFileSync(file, aBytes);
    if (!kCompressible.has(path.extname(aName))) return;
    const brotli = brotliCompressSync(aBytes, {
        params: {
            [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
            [constants.BROTLI_PARAM_SIZE_HINT]: aBytes.length,
        },
    });
    const gzip = gzipSync(aBytes, { level: 9 });
    if (brotli.length < aBytes.length) writeFileSync(file + ".br", brotli);
    if (gzip.length < aBytes.length) writeFileSync(file + ".gz", gzip);
}

function readOrFail(aFile) {
    try {
        return readFileSync(aFile);
    } catch (error) {
        throw new Error(`cannot read ${aFile}: ${error.message}`);
    }
}

// Writes aFolder/aName under its hashed name into aOut/aInto; {url, bytes} with the bytes as
// they stand (before any transfer coding).
function packHashed(aOut, aFolder, aName, aInto = "") {
    const bytes = readOrFail(path.join(aFolder, aName));
    const url = path.posix.join(aInto, hashedName(aName, bytes));
    writeWithCompressed(aOut, url, bytes);
    return { url, bytes: bytes.length };
}

// The page's list of what it loads: {js, wasm, data, icon, sounds: [{name, url, bytes}]}.
function packFiles(aPage, aSounds, aOut) {
    const files = {};
    for (const [key, name] of [["js", "ostmere.js"], ["wasm", "ostmere.wasm"],
        ["data", "ostmere.data"], ["icon", "icon.svg"]]) {
        files[key] = packHashed(aOut, aPage, name);
    }
    const sounds = readdirSync(aSounds).filter((aName) => aName.endsWith(".ogg")).sort();
    if (sounds.length === 0) throw new Error(`no .ogg sounds in ${aSounds}`);
    files.sounds = sounds.map((aName) =>
        ({ name: aName, ...packHashed(aOut, aSounds, aName, "sounds") }));
    return files;
}

// Puts aValue in place of aMark in aText; the mark must be there exactly once.
function replaceMark(aText, aMark, aValue, aWhere) {
    const parts = aText.split(aMark);
    if (parts.length !== 2) throw new Error(`${aWhere} must hold ${aMark} exactly once`);
    return parts.join(aValue);
}

export function packSite({ page, sounds, out }) {
    const next = `${out}.new`;
    rmSync(next, { recursive: true, force: true });
    mkdirSync(next, { recursive: true });
    try {
        const files = packFiles(page, sounds, next);
        const listed = [files.js, files.wasm, files.data, files.icon, ...files.sounds];
        // The service worker's version changes with any file, so a new site replaces the old
        // one's cache.
        const version = hashOf(JSON.stringify(listed.map((aFile) => aFile.url)));
        const manifest = replaceMark(readOrFail(path.join(page, "manifest.webmanifest"))
            .toString(), "icon.svg", files.icon.url, "manifest.webmanifest");
        writeWithCompressed(next, "manifest.webmanifest", Buffer.from(manifest));
        const html = replaceMark(readOrFail(path.join(page, "index.html")).toString(),
            kFilesMark, JSON.stringify(files), "index.html");
        writeWithCompressed(next, "index.html", Buffer.from(html));
        const worker = replaceMark(readOrFail(path.join(page, "sw.js")).toString(), kSiteMark,
            JSON.stringify({ version, files: listed.map((aFile) => aFile.url) }),
            "sw.js");
        writeWithCompressed(next, "sw.js", Buffer.from(worker));
    } catch (error) {
        rmSync(next, { recursive: true, force: true });
        throw error;
    }
    const old = `${out}.old`;
    rmSync(old, { recursive: true, force: true });
    try {
        renameSync(out, old);
    } catch (error) {
        if (error.code !== "ENOENT") throw error;
    }
    renameSync(next, out);
    rmSync(old, { recursive: true, force: true });
}

if (import.meta.url === `file://${process.argv[1]}`) {
    const { values } = parseArgs({
        options: { page: { type: "string" }, sounds: { type: "string" }, out: { type: "string" } },
    });
    if (!values.page || !values.sounds || !values.out) {
        console.error("usage: node tools/web/pack-site.mjs --page DIR --sounds DIR --out DIR");
        process.exit(2);
    }
    try {
        packSite(values);
    } catch (error) {
        console.error(`ostmere: packing the site failed: ${error.message}`);
        process.exit(1);
    }
}
