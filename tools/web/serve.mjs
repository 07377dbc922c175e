// `ostmere web --serve`: serves the site folder until stopped. Loopback serves plain HTTP; any
// other address serves HTTPS, so that a phone on the same network may use its motion sensors.
import net from "node:net";
import os from "node:os";
import { parseArgs } from "node:util";
import { ensureCertificate } from "./certificate.mjs";
import { isLoopback, startServer } from "./server.mjs";

// The machine's addresses a phone could reach when serving on aHost; none when aHost is not
// one of them.
function networkAddresses(aHost) {
    const external = Object.values(os.networkInterfaces()).flat().filter((a) => !a.internal);
    if (aHost === "0.0.0.0") {
        return external.filter((a) => a.family === "IPv4").map((a) => a.address);
    }
    const addresses = external.map((a) => a.address);
    if (aHost === "::") return addresses.filter((a) => !a.startsWith("fe80"));
    return addresses.includes(aHost) ? [aHost] : [];
}

function urlOf(aScheme, aAddress, aPort) {
    return `${aScheme}://${aAddress.includes(":") ? `[${aAddress}]` : aAddress}:${aPort}/`;
}

async function main() {
    const { values } = parseArgs({
        options: { root: { type: "string" }, host: { type: "string" }, port: { type: "string" } },
    });
    const { root, host } = values;
    if (host !== "localhost" && !net.isIP(host)) {
        console.error(`ostmere web: --host takes an IP address, not "${host}"`);
        process.exit(2);
    }
    const loopback = isLoopback(host);
    const addresses = loopback ? [] : networkAddresses(host);
    const wildcard = host === "0.0.0.0" || host === "::";
    if (!loopback && !wildcard && addresses.length === 0) {
        console.error(`ostmere: cannot serve: this machine has no address ${host}`);
        process.exit(1);
    }
    let tls;
    if (!loopback) {
        const certificate = ensureCertificate(addresses);
        tls = { key: certificate.key, cert: certificate.cert };
        const which = certificate.made
            ? "a new self-signed certificate, made once,"
            : "the self-signed certificate";
        console.log(`ostmere: HTTPS with ${which} in ${certificate.dir}`);
    }
    const server = await startServer({ root, host, port: Number(values.port), tls });
    const port = server.address().port;
    const scheme = loopback ? "http" : "https";
    console.log(`ostmere: serving ${root} on ${urlOf(scheme, host, port)} (Ctrl-C stops)`);
    if (loopback) {
        console.log(`open ${urlOf(scheme, host, port)}`);
    } else {
        console.log("a phone on the same network can open:");
        for (const address of addresses) console.log(`  ${urlOf(scheme, address, port)}`);
        if (addresses.length === 0) console.log("  (this machine has no network address now)");
        console.log("the phone warns about the certificate once: accept it, tap to start, then");
        console.log("put the phone in the viewer");
    }
    for (const signal of ["SIGINT", "SIGTERM"]) process.on(signal, () => process.exit(0));
}

main().catch((aError) => {
    const reasons = {
        EADDRINUSE: "the port is in use (pick another with --port)",
        EADDRNOTAVAIL: "this machine has no such address",
    };
    console.error(`ostmere: cannot serve: ${reasons[aError.code] ?? aError.message}`);
    process.exit(1);
});
