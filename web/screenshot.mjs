// web/screenshot.png anew: the page in headless chromium after "Есть!", as docs/page.md shows it;
// with "en", web/screenshot-en.png: the same in an English browser.
// Usage: node web/screenshot.mjs build-web/pestroslov.html web/screenshot.png [ru|en]
import path from "node:path";
import { pathToFileURL } from "node:url";
import { launch, open } from "./tests/harness.mjs";

const [page, out, language = "ru"] = process.argv.slice(2);
if (!page || !out || !["ru", "en"].includes(language)) {
  console.error("usage: screenshot.mjs PAGE.html OUT.png [ru|en]");
  process.exit(2);
}
const english = language === "en";
const browser = await launch({ languages: english ? ["en-US", "en"] : ["ru-RU", "ru"] });
const tab = await open(browser, pathToFileURL(path.resolve(page)).href);
await tab.setViewport({ width: 900, height: 1100, deviceScaleFactor: 1 });
await tab.click("#message", { count: 3 });
await tab.keyboard.type(english ? "Hello to You All! :) A colourful line for a chat 🌈"
  : "Привет Вам Всем! :) Пестрая строка для чата 🌈");
await tab.click("#make");
await tab.waitForFunction(() => Number(document.documentElement.dataset.made || 0) > 0, { timeout: 60_000 });
// The preview renders a frame after the line.
await tab.waitForFunction(() => document.getElementById("count-chars").textContent !== "0", { timeout: 60_000 });
await tab.evaluate(() => document.activeElement?.blur());
await tab.screenshot({ path: out, fullPage: true });
await browser.close();
