// web/screenshot.png anew: the page in headless chromium after "Есть!", as docs/page.md shows it.
// Usage: node web/screenshot.mjs build-web/pestroslov.html web/screenshot.png
import path from "node:path";
import { pathToFileURL } from "node:url";
import { launch, open } from "./tests/harness.mjs";

const [page, out] = process.argv.slice(2);
if (!page || !out) {
  console.error("usage: screenshot.mjs PAGE.html OUT.png");
  process.exit(2);
}
const browser = await launch();
const tab = await open(browser, pathToFileURL(path.resolve(page)).href);
await tab.setViewport({ width: 900, height: 1100, deviceScaleFactor: 1 });
await tab.click("#message", { count: 3 });
await tab.keyboard.type("Привет Вам Всем! :) Пестрая строка для чата 🌈");
await tab.click("#make");
await tab.waitForFunction(() => Number(document.documentElement.dataset.made || 0) > 0, { timeout: 60_000 });
// The preview renders a frame after the line.
await tab.waitForFunction(() => document.getElementById("count-chars").textContent !== "0", { timeout: 60_000 });
await tab.evaluate(() => document.activeElement?.blur());
await tab.screenshot({ path: out, fullPage: true });
await browser.close();
