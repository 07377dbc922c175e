// `ostmere web`'s command line: a wrong one is refused with exit 2 and a reason, before it
// installs or builds anything.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { test } from "node:test";

const kHere = path.dirname(fileURLToPath(import.meta.url));
const kScript = path.resolve(kHere, "../../tools/web/web.sh");

test("a wrong command line exits 2 naming the fault", () => {
    const rows = [
        [["--bogus"], 'unknown argument "--bogus"'],
        [["--serve", "--play"], "--serve and --play cannot be combined"],
        [["--port", "8080"], "--host and --port need --serve"],
        [["--host", "0.0.0.0", "--play"], "--host and --port need --serve"],
        [["--serve", "--trace", "x"], "--trace needs --play"],
        [["--serve", "--port", "0"], '--port takes a number from 1 to 65535, not "0"'],
        [["--serve", "--port", "99999"], '--port takes a number from 1 to 65535, not "99999"'],
        [["--serve", "--port", "80a"], '--port takes a number from 1 to 65535, not "80a"'],
        [["--serve", "--host", "my phone"], '--host takes an IP address'],
        [["--serve", "--host"], "--host needs a value"],
        [["--play", "--trace"], "--trace needs a value"],
    ];
    for (const [args, reason] of rows) {
        const run = spawnSync(kScript, args, { encoding: "utf8" });
        assert.equal(run.status, 2, args.join(" "));
        assert.ok(run.stderr.includes(`ostmere web: ${reason}`),
            `${args.join(" ")}: ${run.stderr}`);
        assert.match(run.stderr, /usage: ostmere web/, args.join(" "));
    }
});

test("--help prints the usage and exits 0", () => {
    const run = spawnSync(kScript, ["--help"], { encoding: "utf8" });
    assert.equal(run.status, 0);
    assert.match(run.stdout, /ostmere web --serve \[--host ADDR\] \[--port N\]/);
});
