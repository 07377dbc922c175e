// The self-signed certificate of a serve that phones reach: phones grant motion sensors only
// to a secure context. Made once with openssl into a folder outside the repository, private
// to the user; the key never leaves that folder.
import { execFileSync } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, readFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";

export function certificateDir() {
    const data = process.env.XDG_DATA_HOME || path.join(os.homedir(), ".local", "share");
    return path.join(data, "ostmere", "web-cert");
}

// Resolves {key, cert, dir, made}; aAddresses go into the certificate's names when it is made.
export function ensureCertificate(aAddresses) {
    const dir = certificateDir();
    const key = path.join(dir, "key.pem");
    const cert = path.join(dir, "cert.pem");
    let made = false;
    if (!existsSync(key) || !existsSync(cert)) {
        mkdirSync(dir, { recursive: true, mode: 0o700 });
        const names = ["DNS:localhost", "IP:127.0.0.1", ...aAddresses.map((a) => `IP:${a}`)];
        const args = ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-sha256", "-days",
            "3650", "-subj", "/CN=ostmere", "-addext", `subjectAltName=${names.join(",")}`,
            "-keyout", key, "-out", cert];
        // umask 077 keeps the new key unreadable to others from its first byte.
        execFileSync("sh", ["-c", 'umask 077 && exec openssl "$@"', "openssl", ...args], {
            stdio: ["ignore", "ignore", "pipe"],
        });
        made = true;
    }
    // A folder or key made earlier with wider modes (by hand, or an older umask) is narrowed.
    chmodSync(dir, 0o700);
    chmodSync(key, 0o600);
    return { key: readFileSync(key), cert: readFileSync(cert), dir, made };
}
