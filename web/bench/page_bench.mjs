// The page's speed in a browser (headless chromium, or the engine PESTROSLOV_ENGINE names; see
// harness.mjs), as figures (no pass or fail): how soon the page
// opened from its file is interactive; Make of 1,000, 100,000 and 1,000,000 characters of chat
// text, from the click to the line in its box and to the page painted again; a key and a
// paste in the message field with a message of 1,000,000 characters; and the page's content
// process after Make of 1,000,000.
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { grantClipboard, kEngine, launch, serve, setClipboard } from "../tests/harness.mjs";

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
console.log(`${kEngine}: page interactive after opening its file: median ${ready.toFixed(1)} ms of ${kRuns} ` +
  `(an empty page: ${floor.toFixed(1)} ms)`);

// The rest over http on the loopback, where the page may be granted the clipboard.
const server = await serve({ "index.html": path.resolve(page) });
await grantClipboard(browser, server.origin);
const tab = await browser.newPage();
await tab.goto(`${server.origin}/`);
await tab.waitForFunction(() => document.documentElement.dataset.ready === "1", { timeout: 60_000 });
await tab.bringToFront();

// In the page: the next frame painted, after what the last task changed.
const painted = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));

for (const [n, runs] of [[1000, kRuns], [100000, kRuns], [1000000, 3]]) {
  const times = await tab.evaluate(async (text, runs) => {
    const paint = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    const message = document.getElementById("message");
    const out = [];
    const shown = [];
    const composer = [];
    for (let i = 0; i < runs; i++) {
      // Make empties the message: it is set again each time, as a user types the next one.
      message.value = text;
      message.dispatchEvent(new Event("input", { bubbles: true }));
      await paint();
      const made = Number(document.documentElement.dataset.made || 0);
      const start = performance.now();
      document.getElementById("make").click();
      // The line is in its box before the clipboard's promise is waited for.
      const line = document.getElementById("line").value;
      out.push(performance.now() - start);
      composer.push(performance.getEntriesByName("pestroslov-compose").at(-1).duration);
      if (!line) throw new Error("no line");
      // The preview renders a frame after the line; painted once that frame is drawn (the
      // clipboard's promise is not waited for: it does not keep the page from painting).
      await paint();
      await paint();
      shown.push(performance.now() - start);
      while (Number(document.documentElement.dataset.made || 0) <= made)
        await new Promise((r) => setTimeout(r, 1));
    }
    return [out, composer, shown];
  }, chatText(n), runs);
  console.log(`${kEngine}: Make of ${n.toLocaleString("en")} characters (gold, html): median ` +
    `${median(times[0]).toFixed(2)} ms to the line in its box, of which the composer and the string ` +
    `${median(times[1]).toFixed(2)} ms; ${median(times[2]).toFixed(2)} ms to the page painted (${runs} runs)`);
}

// The content process: of this browser's own processes, the content process with the most
// memory (the page's), its resident set.
const kContent = { chromium: /--type=renderer/, firefox: /-contentproc/, webkit: /WebKitWebProcess/ }[kEngine];
function descendants(root) {
  const children = new Map();
  for (const pid of readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      const parent = Number(readFileSync(`/proc/${pid}/stat`, "utf8").replace(/^.*\) /s, "").split(" ")[1]);
      children.set(parent, [...(children.get(parent) || []), Number(pid)]);
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  for (let todo = [root]; todo.length;) {
    const pid = todo.pop();
    found.push(pid);
    todo.push(...(children.get(pid) || []));
  }
  return found;
}
function rendererMegabytes() {
  let most = 0;
  for (const pid of descendants(browser.process?.()?.pid ?? browser.driver.pid)) {
    try {
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, "utf8");
      if (!kContent.test(cmdline)) continue;
      const rss = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, "utf8"));
      if (rss) most = Math.max(most, Number(rss[1]) / 1024);
    } catch {
      // gone meanwhile
    }
  }
  return most;
}
console.log(`${kEngine}: the content process after Make of 1,000,000 characters: ` +
  `${rendererMegabytes().toFixed(0)} MB resident`);

// A key and a paste in the message field, with a message of 1,000,000 characters held.
const million = chatText(1000000);
async function holdMillion() {
  await tab.evaluate((text) => {
    const message = document.getElementById("message");
    message.value = text;
    message.dispatchEvent(new Event("input", { bubbles: true }));
  }, million);
  await tab.focus("#message");
  await tab.evaluate(`(${painted})()`);
}
// From the event's own time stamp (the key or the paste as the browser took it) to the page
// painted after it, measured in the page.
async function timed(type, action) {
  await tab.evaluate((type) => {
    window.benchTime = new Promise((resolve) => addEventListener(type, (e) => {
      const start = e.timeStamp;
      requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start), 0));
    }, { capture: true, once: true }));
  }, type);
  await action();
  return tab.evaluate(() => window.benchTime);
}
const keys = { character: [], Backspace: [], paste: [] };
await setClipboard(tab, million);
for (let i = 0; i < 5; i++) {
  await holdMillion();
  keys.character.push(await timed("beforeinput", () => tab.keyboard.type("ж")));
  await holdMillion();
  keys.Backspace.push(await timed("beforeinput", () => tab.keyboard.press("Backspace")));
  await tab.evaluate(() => {
    const message = document.getElementById("message");
    message.value = "";
    message.dispatchEvent(new Event("input", { bubbles: true }));
  });
  keys.paste.push(await timed("paste", async () => {
    await tab.keyboard.down("Control");
    await tab.keyboard.press("KeyV");
    await tab.keyboard.up("Control");
  }));
  const held = await tab.$eval("#message", (e) => e.value);
  if (!/1\s000\s000/.test(held)) throw new Error(`the paste was not held: ${held.slice(0, 80)}`);
}
console.log(`${kEngine}: with a message of 1,000,000 characters, from the event to the page painted ` +
  `(median of 5): a typed character ${median(keys.character).toFixed(1)} ms, ` +
  `Backspace ${median(keys.Backspace).toFixed(1)} ms, its paste ${median(keys.paste).toFixed(1)} ms`);
await browser.close();
await server.close();
