// Drives the page in test mode: collects its trace lines (one console.log call each) until it
// says the story ended, and fails on anything the page reports as going wrong.
export const kStoryEnded = "ostmere: story ended";
export const kStoryTimeoutMs = 180_000;

// Resolves to the trace lines of one whole story at aBaseUrl, or rejects with the reason.
export async function playTestMode(aBrowser, aBaseUrl, aTimeoutMs = kStoryTimeoutMs) {
    const context = await aBrowser.newContext();
    const page = await context.newPage();
    const lines = [];
    let timer;
    try {
        return await new Promise((resolve, reject) => {
            const fail = (aReason) => reject(new Error(aReason));
            page.on("console", (aMessage) => {
                const text = aMessage.text();
                if (aMessage.type() === "log") {
                    try {
                        JSON.parse(text);
                        lines.push(text);
                    } catch {
                        fail(`console.log line ${lines.length + 1} is no JSON trace line: ${text}`);
                    }
                } else if (aMessage.type() === "info" && text === kStoryEnded) {
                    resolve(lines.slice());
                } else if (aMessage.type() === "error") {
                    const where = aMessage.location()?.url;
                    fail(`console error from the page: ${text}${where ? ` (${where})` : ""}`);
                }
            });
            page.on("pageerror", (aError) => fail(`page error: ${aError.message}`));
            page.on("crash", () => fail("the page crashed"));
            page.on("requestfailed", (aRequest) =>
                fail(`request failed: ${aRequest.url()} (${aRequest.failure()?.errorText})`));
            page.on("response", (aResponse) => {
                if (aResponse.status() >= 400) {
                    fail(`request failed: ${aResponse.url()} answered ${aResponse.status()}`);
                }
            });
            timer = setTimeout(() => fail(`timed out after ${aTimeoutMs / 1000} s waiting for ` +
                `"${kStoryEnded}" (trace lines so far: ${lines.length})`), aTimeoutMs);
            page.goto(new URL("index.html?test", aBaseUrl).href).catch((aError) =>
                fail(`cannot open the page: ${aError.message}`));
        });
    } finally {
        clearTimeout(timer);
        await context.close();
    }
}
