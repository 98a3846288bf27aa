// What the page's tests share: the browser (Debian's chromium or Firefox ESR through
// puppeteer-core, WebKitGTK through webdriver.mjs), a small local web server, the page opened and ready, the command line's line for the same settings.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { launchWebKit } from "./webdriver.mjs";

export const kPage = process.env.PESTROSLOV_PAGE; // the one-file page
export const kSite = process.env.PESTROSLOV_SITE; // index.html, pestroslov.js, .wasm
export const kCli = process.env.PESTROSLOV_CLI;
// /usr/bin/chromium is a wrapper script; puppeteer wants the binary.
export const kChromium = process.env.CHROMIUM || "/usr/lib/chromium/chromium";
// Generous: a loaded machine may take long, but a missing event must still end the test.
export const kWait = 60_000;

// The engine the tests drive: Debian's chromium over CDP (the default), Firefox ESR over
// WebDriver BiDi (PESTROSLOV_ENGINE=firefox) or WebKitGTK's MiniBrowser over classic WebDriver
// (PESTROSLOV_ENGINE=webkit, on an X display, its language its locale's).
export const kEngine = process.env.PESTROSLOV_ENGINE || "chromium";
export const kFirefox = process.env.FIREFOX || "/usr/bin/firefox-esr";

// languages: the browser's, as navigator.languages gives them (the page follows them); Russian
// unless a suite asks for another. dark: the pages prefer a dark colour scheme (for the engines
// that cannot be told so later).
export async function launch({ languages = ["ru-RU", "ru"], dark = false } = {}) {
  if (kEngine === "webkit") return launchWebKit({ languages, dark });
  if (kEngine === "firefox") {
    const prefs = {
      "dom.events.testing.asyncClipboard": true,
      "intl.accept_languages": languages.join(","),
    };
    if (dark) prefs["layout.css.prefers-color-scheme.content-override"] = 0;
    return puppeteer.launch({
      browser: "firefox",
      protocol: "webDriverBiDi",
      executablePath: kFirefox,
      headless: true,
      protocolTimeout: 180_000,
      // The clipboard read without a paste prompt, as a granted origin reads it in chromium.
      extraPrefsFirefox: prefs,
    });
  }
  return puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    // Chromium refuses its sandbox as root.
    args: [...(process.getuid?.() === 0 ? ["--no-sandbox"] : []), `--accept-lang=${languages.join(",")}`],
    protocolTimeout: 180_000,
  });
}

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
};

// A page served with a script of the test's before its own (the page's policy in that copy
// allowing that script too, by its hash): where a driver cannot run a script before a page's
// own (classic WebDriver), the page is served that way. script: a function, run as it is.
function withScriptFirst(html, script) {
  const code = `(${script})();`;
  const hash = createHash("sha256").update(code).digest("base64");
  const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/;
  const found = policy.exec(html);
  if (!found || !/script-src /.test(found[1])) throw new Error("the page has no script-src to add a script to");
  const tag = found[0].replace("script-src ", `script-src 'sha256-${hash}' `);
  return html.replace(found[0], () => `${tag}<script>${code}</script>`);
}

// The address of a page on serve()'s server, served with `script` run before its own scripts.
export function scriptFirst(url, script) {
  const address = new URL(url);
  address.searchParams.set("first", String(script));
  return address.href;
}

// The page's files over http on 127.0.0.1, an origin that may be granted the clipboard.
export async function serve(files) {
  const server = createServer(async (request, response) => {
    const address = new URL(request.url, "http://x");
    const name = decodeURIComponent(address.pathname).slice(1) || "index.html";
    // An empty page of the same origin, where a test clears the page's storage.
    if (name === "blank") {
      response.writeHead(200, { "content-type": kTypes[".html"] }).end("<!doctype html><title>blank</title>");
      return;
    }
    const file = files[name];
    if (!file) {
      response.writeHead(404).end();
      return;
    }
    try {
      let body = await readFile(file);
      const first = address.searchParams.get("first");
      if (first !== null && path.extname(file) === ".html") body = withScriptFirst(body.toString("utf8"), first);
      response.writeHead(200, { "content-type": kTypes[path.extname(file)] || "application/octet-stream" });
      response.end(body);
    } catch {
      response.writeHead(500).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return { origin, close: () => new Promise((resolve) => server.close(resolve)) };
}

export async function grantClipboard(browser, origin) {
  // Firefox: its preference above stands for the grant; WebKit asks no permission of a page
  // that writes the clipboard in answer to a click or a key.
  if (kEngine !== "chromium") return;
  await browser.defaultBrowserContext().setPermission(origin,
    { permission: { name: "clipboard-read" }, state: "granted" },
    { permission: { name: "clipboard-write" }, state: "granted" });
}

// Classic WebDriver hears no errors of a page: where a page is served by serve(), a script of
// the test's, served before the page's own, keeps them for problems().
function keepErrors() {
  window.pestroslovTestErrors = [];
  addEventListener("error", (e) => window.pestroslovTestErrors.push(String(e.error ?? e.message)));
  addEventListener("unhandledrejection", (e) => window.pestroslovTestErrors.push(String(e.reason)));
}

// The errors the page has thrown so far (those of its content policy's refusals aside).
export async function problems(page) {
  if (kEngine !== "webkit") return page.problems;
  return (await page.evaluate(() => window.pestroslovTestErrors)) ?? page.problems;
}

// A fresh page at `url`, once the composer has loaded; its own storage starts empty.
// watch(page): called before the page loads, to listen to it (and to nothing before).
export async function open(browser, url, { clearStorage = true, watch = null } = {}) {
  const page = await browser.newPage();
  const problems = [];
  // Firefox reports each refusal of the page's content policy as an error of the page: those
  // are the policy at work; any other is a fault.
  page.on("pageerror", (e) => {
    if (!/^(Error: )?Content-Security-Policy: /.test(String(e))) problems.push(String(e));
  });
  page.problems = problems;
  if (clearStorage) {
    // Cleared from another page of the same origin, so the page itself loads once: Firefox may
    // abort a second load of it that comes while its preview's frame is still loading.
    const address = new URL(url);
    await page.goto(address.protocol === "file:" ? new URL(".", address).href : `${address.origin}/blank`);
    await page.evaluate(() => localStorage.clear());
  }
  watch?.(page);
  await page.goto(kEngine === "webkit" && url.startsWith("http:") ? scriptFirst(url, keepErrors) : url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === "1", { timeout: kWait });
  return page;
}

// Sets the form as a user would leave it, each change announced as the user's own would be.
// s: {message, scheme, markup, open, close, size, limit, unit, element, escape, stops}. Runs in the
// page, so it holds everything it needs.
function fillForm(s) {
  const fire = (el, type) => el.dispatchEvent(new Event(type, { bubbles: true }));
  if (s.markup !== undefined) {
    const select = document.getElementById("markup");
    select.value = s.markup;
    fire(select, "change");
  }
  if (s.scheme !== undefined) {
    const radio = document.querySelector(`input[name="scheme"][value="${s.scheme}"]`);
    radio.checked = true;
    fire(radio, "input");
  }
  if (s.stops !== undefined) {
    const list = document.getElementById("stops");
    while (list.children.length < s.stops.length) document.getElementById("add-stop").click();
    while (list.children.length > s.stops.length) list.lastElementChild.remove();
    [...list.querySelectorAll("input[type=text]")].forEach((input, i) => {
      input.value = s.stops[i];
      fire(input, "input");
    });
  }
  // After a line, an empty message makes nothing (as in the window) until the line's box is
  // emptied, as a user would empty it.
  if (s.message === "") document.getElementById("line").value = "";
  for (const id of ["message", "open", "close", "size", "limit", "unit", "element", "escape"]) {
    if (s[id] === undefined) continue;
    const el = document.getElementById(id);
    el.value = s[id];
    fire(el, "input");
  }
}

export async function setForm(page, s) {
  await page.evaluate(fillForm, s);
}

// Presses "Есть!" from the page's own script and waits in the page for its answer; what
// make() gives. Runs in the page.
async function pressAndWait(wait) {
  const root = document.documentElement;
  const before = Number(root.dataset.made || 0);
  const answered = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("Есть! was not answered")), wait);
    const observer = new MutationObserver(() => {
      if (Number(root.dataset.made || 0) > before) {
        observer.disconnect();
        clearTimeout(timer);
        resolve();
      }
    });
    observer.observe(root, { attributes: true });
  });
  document.getElementById("make").click();
  await answered;
  const status = document.getElementById("status");
  return {
    line: document.getElementById("line").value,
    seed: document.getElementById("line").dataset.seed,
    status: status.textContent,
    bad: status.classList.contains("bad"),
  };
}

// The form set and the line made in one trip to the page: for long tables of cases.
export async function makeWith(page, s) {
  return page.evaluate(`(async () => {
    (${fillForm})(${JSON.stringify(s)});
    return (${pressAndWait})(${kWait});
  })()`);
}

// how: "click" (the mouse) or "Enter" (the key, where the focus is).
export async function make(page, how = "click") {
  const before = await page.evaluate(() => Number(document.documentElement.dataset.made || 0));
  if (how === "click") await page.click("#make");
  else await page.keyboard.press("Enter");
  await page.waitForFunction((made) => Number(document.documentElement.dataset.made || 0) > made,
    // Checked at each change of the page's attributes, not once a frame.
    { timeout: kWait, polling: "mutation" }, before);
  return page.evaluate(() => ({
    line: document.getElementById("line").value,
    seed: document.getElementById("line").dataset.seed,
    status: document.getElementById("status").textContent,
    bad: document.getElementById("status").classList.contains("bad"),
  }));
}

// The page's clipboard refused as the browser refuses it (denied: true), or given back.
// Chromium is told by its permission; the other engines have no such switch for a page, so
// the page's writes are answered as a refusal answers them.
export async function refuseClipboard(browser, page, origin, denied = true) {
  if (kEngine === "chromium") {
    if (denied) {
      await browser.defaultBrowserContext().setPermission(origin,
        { permission: { name: "clipboard-write" }, state: "denied" });
    } else {
      await grantClipboard(browser, origin);
    }
    return;
  }
  await page.evaluate((denied) => {
    const refuse = () => Promise.reject(new DOMException("Write permission denied.", "NotAllowedError"));
    for (const name of ["writeText", "write"]) {
      if (denied) navigator.clipboard[name] = refuse;
      else delete navigator.clipboard[name];
    }
  }, denied);
}

// WebKit reads the clipboard to a page only through its paste menu: there the X server's
// clipboard is read and written by xclip, as another program would.
export async function clipboard(page) {
  if (kEngine === "webkit") {
    try {
      return execFileSync("xclip", ["-selection", "clipboard", "-o"], { stdio: ["ignore", "pipe", "ignore"] })
        .toString("utf8");
    } catch {
      return ""; // nothing on it yet
    }
  }
  await page.bringToFront();
  return page.evaluate(() => navigator.clipboard.readText());
}

export async function setClipboard(page, text) {
  if (kEngine === "webkit") {
    // xclip stays to serve it until another program takes the clipboard.
    execFileSync("xclip", ["-selection", "clipboard", "-i"], { input: text, stdio: ["pipe", "ignore", "ignore"] });
    return;
  }
  await page.evaluate((text) => navigator.clipboard.writeText(text), text);
}

// The command line's line for the same settings (its own defaults where a setting is not
// given), without the line's end.
export function cliLine(s, seed) {
  const result = cliResult(s, seed);
  if (result.error) throw new Error(`the command line refused ${JSON.stringify(s)}: ${result.error}`);
  return result.line;
}

// The same, or the command line's error when it refuses (status 1: the line cannot fit).
export function cliResult(s, seed) {
  const args = [];
  if (s.scheme) args.push("--scheme", s.scheme);
  if (s.scheme === "own") args.push("--colors", s.stops.join(","));
  if (s.markup && s.markup !== "template") args.push("--format", s.markup);
  if (s.markup === "template") args.push("--element", s.element);
  if (s.markup === "template" && s.escape) args.push("--escape", s.escape);
  if (s.open !== undefined) args.push("--open", s.open);
  if (s.close !== undefined) args.push("--close", s.close);
  // Where the markup has no size, the command line only warns and writes the same line.
  if (s.size !== undefined) args.push("--size", s.size);
  if (s.limit) args.push("--limit", String(s.limit));
  if (s.unit) args.push("--count", s.unit);
  if (s.scheme === "random") args.push("--seed", String(seed));
  let out;
  try {
    out = execFileSync(kCli, [...args, "--", s.message], { stdio: ["ignore", "pipe", "pipe"] });
  } catch (e) {
    return { error: e.stderr?.toString() || String(e), status: e.status };
  }
  const text = out.toString("utf8");
  if (!text.endsWith("\n")) throw new Error(`the command line's line has no end: ${JSON.stringify(text)}`);
  return { line: text.slice(0, -1) };
}

// What axe-core finds wrong in the page as it stands: "rule: targets" for each violation.
export async function accessibilityViolations(tab) {
  const axe = await readFile(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
  await tab.evaluate(axe);
  return tab.evaluate(async () => {
    const result = await window.axe.run(document);
    return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
}
