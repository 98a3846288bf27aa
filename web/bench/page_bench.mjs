// The page's speed in a browser (headless chromium, or the engine PESTROSLOV_ENGINE names; see
// harness.mjs), as figures (no pass or fail): how soon the page
// opened from its file is interactive; Make of 1,000, 100,000 and 1,000,000 characters of chat
// text, from the click to the line in its box and to the page painted again; a key and a
// paste in the message field with a message of 1,000,000 characters; and the page's content
// process after Make of 1,000,000. Each part has a bound: one that does not end fails, naming
// itself, rather than the whole bench hanging.
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { grantClipboard, kEngine, launch, serve } from "../tests/harness.mjs";

const page = process.argv[2];
if (!page) {
  console.error("usage: page_bench.mjs PAGE.html");
  process.exit(2);
}
const kRuns = 15;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
// Chat text: Cyrillic and Latin words, punctuation, now and then an emoji; n code points (fewer
// where the words end first). Runs here and in the page, which makes its own rather than
// taking megabytes through the driver: the driver's copies would be counted as the page's.
// One flat string, as a paste gives it (a string cut from a repeated one is not one in every
// engine, and WebKit's text field takes such a string at many times its size).
function chatText(n) {
  const words = ["Привет", "всем", "как", "дела?", "ok", "👍", "сегодня", "в", "чате", ":)", "ёлки"];
  let period = "";
  let units = 0;
  for (let i = 0; units < n; i++) {
    const word = words[(i * 7) % words.length] + " ";
    if (i < words.length) period += word;
    units += word.length;
  }
  const text = period.repeat(Math.ceil(units / period.length)).slice(0, units);
  let end = 0;
  for (let count = 0; count < n && end < text.length; count++) end += text.codePointAt(end) > 0xffff ? 2 : 1;
  return new TextDecoder().decode(new TextEncoder().encode(text.slice(0, end)));
}

// A part of the bench, bounded: past `seconds` it fails saying which part and in which engine.
let browser = null;
async function part(name, seconds, body) {
  let timer;
  const bound = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`${kEngine}: ${name} did not end within ${seconds} s`)), seconds * 1000);
  });
  try {
    return await Promise.race([body(), bound]);
  } finally {
    clearTimeout(timer);
  }
}
try {
  await bench();
} catch (e) {
  console.error(String(e?.stack || e));
  // A browser that hangs is not waited for.
  if (browser?.process?.()) browser.process().kill("SIGKILL");
  browser?.driver?.kill("SIGKILL");
  process.exit(1);
}

async function bench() {
  browser = await part("launching the browser", 120, () => launch());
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
  const floor = await part("opening an empty page", 300, () => readyTimes(floorPage));
  rmSync(floorDir, { recursive: true });
  const ready = await part("opening the page from its file", 300, () => readyTimes(path.resolve(page)));
  console.log(`${kEngine}: page interactive after opening its file: median ${ready.toFixed(1)} ms of ${kRuns} ` +
    `(an empty page: ${floor.toFixed(1)} ms)`);

  // The rest over http on the loopback, where the page may be granted the clipboard.
  const server = await serve({ "index.html": path.resolve(page) });
  await grantClipboard(browser, server.origin);
  const tab = await browser.newPage();
  await part("opening the page over http", 120, async () => {
    await tab.goto(`${server.origin}/`);
    await tab.waitForFunction(() => document.documentElement.dataset.ready === "1", { timeout: 60_000 });
    await tab.bringToFront();
  });

  // In the page: the next frame painted, after what the last task changed.
  const painted = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
  // The message of n characters, made in the page, into the field as a user's next one.
  const setMessage = (n) => tab.evaluate(`(async () => {
    if (window.benchText?.n !== ${n}) window.benchText = { n: ${n}, text: (${chatText})(${n}) };
    const message = document.getElementById("message");
    message.value = window.benchText.text;
    message.dispatchEvent(new Event("input", { bubbles: true }));
    await (${painted})();
  })()`);

  // Make by a click through the driver, as the user's (a script's click is no user's, and
  // WebKit gives such a one no clipboard): from the click to the line in its box (the form's
  // own handlers done, before the clipboard's promise is waited for), and to the page painted
  // again, the preview's frame a frame after the line.
  for (const [n, runs] of [[1000, kRuns], [100000, kRuns], [1000000, 3]]) {
    const times = [[], [], []];
    await part(`Make of ${n.toLocaleString("en")} characters`, 60 + runs * 60, async () => {
      for (let i = 0; i < runs; i++) {
        // Make empties the message: it is set again each time, as a user types the next one.
        await setMessage(n);
        await tab.evaluate(() => {
          const paint = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
          const made = Number(document.documentElement.dataset.made || 0);
          window.benchMade = new Promise((resolve, reject) => {
            let start = 0;
            addEventListener("click", () => {
              start = performance.now();
            }, { capture: true, once: true });
            // After the form's own handler: the line is in its box by then.
            addEventListener("submit", async () => {
              const box = performance.now() - start;
              const composer = performance.getEntriesByName("pestroslov-compose").at(-1).duration;
              if (!document.getElementById("line").value) reject(new Error("no line"));
              await paint();
              await paint();
              const shown = performance.now() - start;
              while (Number(document.documentElement.dataset.made || 0) <= made)
                await new Promise((r) => setTimeout(r, 1));
              resolve([box, composer, shown]);
            }, { once: true });
          });
        });
        await tab.click("#make");
        const [box, composer, shown] = await tab.evaluate(() => window.benchMade);
        times[0].push(box);
        times[1].push(composer);
        times[2].push(shown);
      }
    });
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
  // Right after the last Make, and once the page has been left alone for 5 s: what is left
  // then is what the page holds, the rest was garbage its engine had not yet collected.
  const afterMake = rendererMegabytes();
  await new Promise((r) => setTimeout(r, 5000));
  console.log(`${kEngine}: the content process after Make of 1,000,000 characters: ` +
    `${afterMake.toFixed(0)} MB resident, ${rendererMegabytes().toFixed(0)} MB once left alone for 5 s`);

  // A key and a paste in the message field, with a message of 1,000,000 characters held.
  async function holdMillion() {
    await setMessage(1000000);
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
  // On the clipboard by the page's own Ctrl+C of the held message, as a user copies one: the
  // browser then holds it itself (WebKit reading megabytes from another X client, the
  // harness's xclip, took seconds a paste, all of them the X transfer's).
  await part("copying 1,000,000 characters", 120, async () => {
    await holdMillion();
    await tab.keyboard.down("Control");
    await tab.keyboard.press("KeyC");
    await tab.keyboard.up("Control");
  });
  for (let i = 0; i < 5; i++) {
    await part("holding 1,000,000 characters", 120, holdMillion);
    keys.character.push(await part("a typed character", 120, () => timed("beforeinput", () => tab.keyboard.type("ж"))));
    await part("holding 1,000,000 characters", 120, holdMillion);
    keys.Backspace.push(await part("Backspace", 120, () => timed("beforeinput", () => tab.keyboard.press("Backspace"))));
    await tab.evaluate(() => {
      const message = document.getElementById("message");
      message.value = "";
      message.dispatchEvent(new Event("input", { bubbles: true }));
    });
    keys.paste.push(await part("the paste of 1,000,000 characters", 120, () => timed("paste", async () => {
      await tab.keyboard.down("Control");
      await tab.keyboard.press("KeyV");
      await tab.keyboard.up("Control");
    })));
    // Held: the field shows its beginning and its length, grouped as the page's language groups.
    const held = await tab.$eval("#message", (e) => e.value);
    if (!/1\D000\D000/.test(held)) throw new Error(`the paste was not held: ${held.slice(0, 80)}`);
  }
  console.log(`${kEngine}: with a message of 1,000,000 characters, from the event to the page painted ` +
    `(median of 5): a typed character ${median(keys.character).toFixed(1)} ms, ` +
    `Backspace ${median(keys.Backspace).toFixed(1)} ms, its paste ${median(keys.paste).toFixed(1)} ms`);
  await part("closing the browser", 60, () => browser.close());
  await server.close();
}
