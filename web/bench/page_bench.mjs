// The page's speed in headless chromium, as figures (no pass or fail): how soon the page
// opened from its file is interactive, and how long Make takes for 1,000 and 100,000
// characters of chat text, from the click to the line in its box.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { launch } from "../tests/harness.mjs";

const page = process.argv[2];
if (!page) {
  console.error("usage: page_bench.mjs PAGE.html");
  process.exit(2);
}
const kRuns = 15;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// Chat text: Cyrillic and Latin words, punctuation, now and then an emoji.
function chatText(n) {
  const words = ["Привет", "всем", "как", "дела?", "ok", "👍", "сегодня", "в", "чате", ":)", "ёлки"];
  let text = "";
  for (let i = 0; text.length < n; i++) text += words[(i * 7) % words.length] + " ";
  return [...text].slice(0, n).join("");
}

const browser = await launch();
const url = pathToFileURL(path.resolve(page)).href;
// The browser's own floor: an empty page that is ready as soon as it runs a script.
const floorDir = mkdtempSync(path.join(os.tmpdir(), "page-bench-"));
const floorPage = path.join(floorDir, "empty.html");
writeFileSync(floorPage, '<!doctype html><script>performance.mark("pestroslov-ready");' +
  'document.documentElement.dataset.ready = "1"</script>');
async function readyTimes(file) {
  const times = [];
  for (let i = 0; i < kRuns; i++) {
    const tab = await browser.newPage();
    await tab.goto(pathToFileURL(file).href);
    await tab.waitForFunction(() => document.documentElement.dataset.ready === "1", { timeout: 60_000 });
    times.push(await tab.evaluate(() => performance.getEntriesByName("pestroslov-ready")[0].startTime));
    await tab.close();
  }
  return median(times);
}
const floor = await readyTimes(floorPage);
rmSync(floorDir, { recursive: true });
const ready = await readyTimes(path.resolve(page));
console.log(`page interactive after opening its file: median ${ready.toFixed(1)} ms of ${kRuns} ` +
  `(an empty page: ${floor.toFixed(1)} ms)`);

const tab = await browser.newPage();
await tab.goto(url);
await tab.waitForFunction(() => document.documentElement.dataset.ready === "1", { timeout: 60_000 });
for (const n of [1000, 100000]) {
  const times = await tab.evaluate(async (text, runs) => {
    const message = document.getElementById("message");
    message.value = text;
    message.dispatchEvent(new Event("input", { bubbles: true }));
    const out = [];
    const composer = [];
    for (let i = 0; i < runs; i++) {
      const made = Number(document.documentElement.dataset.made || 0);
      const start = performance.now();
      document.getElementById("make").click();
      // The line is in its box before the clipboard's promise is waited for.
      const line = document.getElementById("line").value;
      out.push(performance.now() - start);
      composer.push(performance.getEntriesByName("pestroslov-compose").at(-1).duration);
      if (!line) throw new Error("no line");
      while (Number(document.documentElement.dataset.made || 0) <= made)
        await new Promise((r) => setTimeout(r, 1));
    }
    return [out, composer];
  }, chatText(n), kRuns);
  console.log(`Make of ${n.toLocaleString("en")} characters (gold, html): median ${median(times[0]).toFixed(2)} ms ` +
    `to the line in its box, of which the composer and the string ${median(times[1]).toFixed(2)} ms (${kRuns} runs)`);
}
await browser.close();
