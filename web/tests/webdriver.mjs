// WebKitGTK for the page's tests: Debian's WebKitWebDriver driving its MiniBrowser over classic
// WebDriver (HTTP), behind the few browser and page calls of puppeteer's that the tests use.
// A page is a WebDriver window, switched to before each of its commands. WebDriver has no
// script run before a page's own, no page errors and no requests to listen to: the tests
// that need those stay with the other engines.
import { spawn } from "node:child_process";
import { createServer } from "node:net";

export const kWebKitDriver = process.env.WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
export const kMiniBrowser = process.env.MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// Each WebDriver command waits at most this long for its answer (a loaded machine is slow).
const kCommandWait = 180_000;

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// WebDriver's key values for the names puppeteer's keyboard takes.
const kKeys = {
  Backspace: "\uE003", Tab: "\uE004", Enter: "\uE007", Shift: "\uE008", Control: "\uE009",
  Alt: "\uE00A", Escape: "\uE00C", Home: "\uE011", End: "\uE010", ArrowLeft: "\uE012",
  ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015", Delete: "\uE017",
};
const keyValue = (name) => kKeys[name] ?? (/^Key[A-Z]$/.test(name) ? name.slice(3).toLowerCase() : name);

// The value a script hands back: an exception becomes the page's error, thrown here.
const kWrap = (body) => `const done = arguments[arguments.length - 1];
  Promise.resolve().then(() => ${body}).then((value) => done({ value: value === undefined ? null : value }),
    (e) => done({ error: String(e && e.stack || e) }));`;

class Session {
  constructor(base, id) {
    this.base = `${base}/session/${id}`;
    this.current = null;
  }
  async command(method, path, body) {
    // PESTROSLOV_DEBUG=1: each command on standard error, to see where a driver stops answering.
    if (process.env.PESTROSLOV_DEBUG) console.error(method, path, JSON.stringify(body)?.slice(0, 200));
    const response = await fetch(this.base + path, {
      method,
      headers: { "content-type": "application/json; charset=utf-8" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(kCommandWait),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
    return answer.value;
  }
  async to(handle) {
    if (this.current === handle) return;
    await this.command("POST", "/window", { handle });
    this.current = handle;
  }
}

class Keyboard {
  constructor(page) {
    this.page = page;
    this.held = [];
  }
  // The held keys go down and up around each key: a session's input state between two
  // action lists is not something every driver keeps.
  async keys(values) {
    const actions = [];
    for (const h of this.held) actions.push({ type: "keyDown", value: h });
    for (const v of values) actions.push({ type: "keyDown", value: v }, { type: "keyUp", value: v });
    for (const h of [...this.held].reverse()) actions.push({ type: "keyUp", value: h });
    await this.page.actions([{ type: "key", id: "keyboard", actions }]);
  }
  async down(name) {
    this.held.push(keyValue(name));
  }
  async up(name) {
    this.held = this.held.filter((v) => v !== keyValue(name));
  }
  async press(name) {
    await this.keys([keyValue(name)]);
  }
  async type(text) {
    await this.keys([...text]);
  }
}

class Element {
  constructor(page, id) {
    this.page = page;
    this.id = id;
  }
  async click({ count = 1 } = {}) {
    await this.page.clickElement(this.id, count);
  }
}

class Page {
  constructor(session, handle) {
    this.session = session;
    this.handle = handle;
    this.keyboard = new Keyboard(this);
    this.problems = [];
  }
  on() {} // no events to hear over classic WebDriver
  async command(method, path, body) {
    await this.session.to(this.handle);
    return this.session.command(method, path, body);
  }
  async goto(url) {
    await this.command("POST", "/url", { url });
  }
  async reload() {
    await this.command("POST", "/refresh", {});
  }
  async bringToFront() {
    await this.session.to(this.handle);
  }
  async close() {
    await this.command("DELETE", "/window");
    // Back to the first window, which stays: a command in a closed one finds no window.
    this.session.current = null;
    await this.session.to(this.session.blank);
  }
  async actions(list) {
    await this.command("POST", "/actions", { actions: list });
  }
  // A function (with its arguments, as JSON), an expression or a script (axe-core's), run in
  // the page and awaited.
  async evaluate(what, ...args) {
    const body = typeof what === "function" ? `(${what})(...${JSON.stringify(args)})` : `(${what})`;
    let result;
    try {
      result = await this.command("POST", "/execute/async", { script: kWrap(body), args: [] });
    } catch (e) {
      if (typeof what !== "string" || !/javascript error: .*(Unexpected|Expected)/.test(e.message)) throw e;
      result = await this.command("POST", "/execute/async", { script: kWrap(`{\n${what}\n}`), args: [] });
    }
    if (result?.error) throw new Error(`in the page: ${result.error}`);
    return result?.value;
  }
  async $eval(selector, fn, ...args) {
    return this.evaluate(`(${fn})(document.querySelector(${JSON.stringify(selector)}), ...${JSON.stringify(args)})`);
  }
  async $$eval(selector, fn, ...args) {
    return this.evaluate(`(${fn})([...document.querySelectorAll(${JSON.stringify(selector)})], ...${JSON.stringify(args)})`);
  }
  async $$(selector) {
    const found = await this.command("POST", "/elements", { using: "css selector", value: selector });
    return found.map((e) => new Element(this, Object.values(e)[0]));
  }
  async $(selector) {
    return (await this.$$(selector))[0] ?? null;
  }
  // WebKitWebDriver does not answer a pointer's several clicks in one action list: a double or
  // triple click, which the tests use to select a field's text, is a click and the text selected.
  async clickElement(id, count) {
    await this.command("POST", `/element/${id}/click`, {});
    if (count > 1) {
      await this.command("POST", "/execute/sync",
        { script: "arguments[0].select?.()", args: [{ "element-6066-11e4-a52e-4f735466cecf": id }] });
    }
  }
  async click(selector, options) {
    const element = await this.$(selector);
    if (!element) throw new Error(`no ${selector} to click`);
    await element.click(options);
  }
  async focus(selector) {
    await this.$eval(selector, (e) => e.focus());
  }
  async waitForSelector(selector, { timeout = 30_000 } = {}) {
    await this.waitForFunction((s) => document.querySelector(s), { timeout }, selector);
  }
  // Asked again every 50 ms until it holds or the time is up.
  async waitForFunction(fn, { timeout = 30_000 } = {}, ...args) {
    const deadline = Date.now() + timeout;
    for (;;) {
      if (await this.evaluate(fn, ...args)) return;
      if (Date.now() > deadline) throw new Error(`waited ${timeout} ms in vain for ${fn}`);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
}

class Browser {
  constructor(driver, session, blank) {
    this.driver = driver;
    this.session = session;
    this.blank = blank;
  }
  async newPage() {
    // A window of its own, not a tab: a tab behind another paints no frame, and the page draws
    // its preview a frame after the line.
    const { handle } = await this.session.command("POST", "/window/new", { type: "window" });
    await this.session.to(handle);
    return new Page(this.session, handle);
  }
  async close() {
    await this.session.command("DELETE", "").catch(() => {});
    this.driver.kill();
  }
}

// Starts WebKitWebDriver on a free port and a MiniBrowser session through it (on $DISPLAY).
// languages: those the pages are to be in; WebKitGTK takes navigator.languages from the
// machine's locale, so open() (harness.mjs) keeps the first as the page's language switch would.
export async function launchWebKit({ languages = ["ru-RU", "ru"] } = {}) {
  if (!process.env.DISPLAY) throw new Error("WebKitGTK needs an X display: run under tests/xvfb_run.sh");
  const port = await freePort();
  const driver = spawn(kWebKitDriver, [`--port=${port}`], { stdio: ["ignore", "ignore", "inherit"] });
  const failed = new Promise((resolve, reject) => {
    driver.on("error", reject);
    driver.on("exit", (code) => reject(new Error(`${kWebKitDriver} ended (${code})`)));
  });
  failed.catch(() => {});
  const base = `http://127.0.0.1:${port}`;
  // Ready once it answers its status.
  const deadline = Date.now() + 60_000;
  for (;;) {
    const ready = await fetch(`${base}/status`).then((r) => r.ok, () => false);
    if (ready) break;
    if (Date.now() > deadline) {
      driver.kill();
      throw new Error(`${kWebKitDriver} did not answer on ${base}`);
    }
    await Promise.race([new Promise((resolve) => setTimeout(resolve, 100)), failed]);
  }
  const response = await fetch(`${base}/session`, {
    method: "POST",
    headers: { "content-type": "application/json; charset=utf-8" },
    body: JSON.stringify({ capabilities: { alwaysMatch: {
      "webkitgtk:browserOptions": { binary: kMiniBrowser, args: ["--automation"] },
      timeouts: { script: kCommandWait, pageLoad: kCommandWait },
    } } }),
  });
  const answer = await response.json();
  if (!response.ok) {
    driver.kill();
    throw new Error(`no WebKit session: ${answer.value?.message}`);
  }
  const session = new Session(base, answer.value.sessionId);
  const blank = await session.command("GET", "/window");
  session.current = session.blank = blank;
  const browser = new Browser(driver, session, blank);
  browser.languages = languages;
  return browser;
}
