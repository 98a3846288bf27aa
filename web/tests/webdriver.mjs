// WebKitGTK for the page's tests: Debian's WebKitWebDriver driving its MiniBrowser over classic
// WebDriver (HTTP), behind the few browser and page calls of puppeteer's that the tests use.
// A page is a WebDriver window, switched to before each of its commands; a frame's document is
// reached by WebDriver's Switch To Frame. WebDriver has no script run before a page's own, no
// page errors and no requests to listen to: the tests serve what they need of those themselves.
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdirSync, renameSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import os from "node:os";
import path from "node:path";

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

const kElement = "element-6066-11e4-a52e-4f735466cecf";

class Session {
  constructor(base, id) {
    this.base = `${base}/session/${id}`;
    this.current = null;
    this.inFrame = false;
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
  // frame: the id of an iframe element of that window's document, whose document the next
  // command is to reach; switched to afresh each time, as its document changes under it.
  async to(handle, frame = null) {
    if (this.current !== handle) {
      await this.command("POST", "/window", { handle });
      this.current = handle;
      this.inFrame = false;
    }
    if (this.inFrame) {
      await this.command("POST", "/frame", { id: null });
      this.inFrame = false;
    }
    if (frame) {
      await this.command("POST", "/frame", { id: { [kElement]: frame } });
      this.inFrame = true;
    }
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
  constructor(context, id) {
    this.context = context;
    this.id = id;
  }
  async click({ count = 1 } = {}) {
    await this.context.clickElement(this.id, count);
  }
  // The pointer over the element's middle, as a mouse would be.
  async hover() {
    await this.context.pointer(this.id, []);
  }
  // The element's picture as the screen shows it (a PNG), as base64. WebKitGTK's own element
  // screenshot comes back black (2.50): the window's screenshot, cut to the element in the page.
  async screenshot({ encoding = "base64" } = {}) {
    if (encoding !== "base64") throw new Error("only base64 screenshots over WebDriver");
    const page = this.context.top();
    if (this.context !== page) throw new Error("a screenshot of an element of the page's own document only");
    const rect = await page.command("POST", "/execute/sync", { script: `const e = arguments[0];
      e.scrollIntoView({ block: "nearest" });
      const r = e.getBoundingClientRect(), scale = devicePixelRatio;
      return [r.left, r.top, r.width, r.height].map((v) => Math.round(v * scale));`,
    args: [{ [kElement]: this.id }] });
    const whole = await page.command("GET", "/screenshot");
    return page.evaluate(async (whole, [left, top, width, height]) => {
      const image = new Image();
      image.src = `data:image/png;base64,${whole}`;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = width;
      canvas.height = height;
      canvas.getContext("2d").drawImage(image, left, top, width, height, 0, 0, width, height);
      return canvas.toDataURL("image/png").split(",")[1];
    }, whole, rect);
  }
  // An iframe's document.
  async contentFrame() {
    return new Frame(this.context, this.id);
  }
}

// What a page and a frame's document answer alike.
class Context {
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
    return found.map((e) => new Element(this, e[kElement]));
  }
  async $(selector) {
    return (await this.$$(selector))[0] ?? null;
  }
  // WebKitWebDriver does not answer a pointer's several clicks in one action list: a double or
  // triple click, which the tests use to select a field's text, is a click and the text selected.
  async clickElement(id, count) {
    await this.command("POST", `/element/${id}/click`, {});
    if (count > 1) {
      await this.command("POST", "/execute/sync", { script: "arguments[0].select?.()", args: [{ [kElement]: id }] });
    }
  }
  // Where the element's middle is drawn, in this document's viewport, the element scrolled
  // into view first.
  async middleOf(id) {
    return this.command("POST", "/execute/sync", { script: `const e = arguments[0];
      e.scrollIntoView({ block: "nearest" });
      const r = e.getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];`, args: [{ [kElement]: id }] });
  }
  // The mouse moved to the element's middle, then `then` (pointer actions) there. Moved to a
  // point of the window, not to the element: WebKitWebDriver refuses to move to an element the
  // pointer passes through (the preview's inert links), which a mouse still may be over.
  async pointer(id, then) {
    const [x, y] = await this.pointOf(id);
    await this.top().actions([{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: [
      { type: "pointerMove", duration: 0, origin: "viewport", x: Math.round(x), y: Math.round(y) }, ...then] }]);
  }
  async click(selector, options) {
    const element = await this.$(selector);
    if (!element) throw new Error(`no ${selector} to click`);
    await element.click(options);
  }
  async focus(selector) {
    await this.$eval(selector, (e) => e.focus());
  }
  // An option chosen as puppeteer chooses it: the value set, input and change announced.
  async select(selector, value) {
    await this.$eval(selector, (e, value) => {
      e.value = value;
      e.dispatchEvent(new Event("input", { bubbles: true }));
      e.dispatchEvent(new Event("change", { bubbles: true }));
    }, value);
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

class Page extends Context {
  constructor(session, handle) {
    super();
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
  top() {
    return this;
  }
  async pointOf(id) {
    return this.middleOf(id);
  }
  async close() {
    await this.command("DELETE", "/window");
    // Back to the first window, which stays: a command in a closed one finds no window.
    this.session.current = null;
    await this.session.to(this.session.blank);
  }
}

// An iframe's document (the iframe an element of the page's own document). The mouse clicks
// its elements where they are drawn, as puppeteer's frames do: WebDriver's own element click
// refuses an element the pointer passes through (the preview's inert links).
class Frame extends Context {
  constructor(page, element) {
    super();
    this.page = page;
    this.element = element;
  }
  async command(method, path, body) {
    await this.page.session.to(this.page.handle, this.element);
    return this.page.session.command(method, path, body);
  }
  top() {
    return this.page;
  }
  // The element's middle in the window: in the frame's viewport, moved by where the frame's
  // content is drawn in the page, the page scrolled to show that point.
  async pointOf(id) {
    const [x, y] = await this.middleOf(id);
    return this.page.command("POST", "/execute/sync", { script: `const [f, x, y] = arguments;
      const at = () => {
        const r = f.getBoundingClientRect(), style = getComputedStyle(f);
        return [r.left + f.clientLeft + parseFloat(style.paddingLeft) + x,
          r.top + f.clientTop + parseFloat(style.paddingTop) + y];
      };
      const [left, top] = at();
      if (left < 0 || top < 0 || left >= innerWidth || top >= innerHeight) {
        scrollBy(left - innerWidth / 2, top - innerHeight / 2);
      }
      return at();`,
    args: [{ [kElement]: this.element }, x, y] });
  }
  async clickElement(id, count) {
    const click = [{ type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }];
    await this.pointer(id, Array(count).fill(click).flat());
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

// WebKitGTK takes navigator.languages from its processes' locale, and only from a locale the C
// library has: the language's locale (ru-RU: ru_RU.UTF-8) is compiled by localedef from the
// `locales` package's sources into a folder of the tests' own (LOCPATH), the machine's locales
// left as they are. Compiled once, kept for the next run.
function localeFor(language) {
  const parts = /^([a-z]{2,3})-([A-Z]{2})$/.exec(language);
  if (!parts) throw new Error(`no locale for the language ${language}: a language-REGION is needed`);
  const name = `${parts[1]}_${parts[2]}.UTF-8`;
  const dir = process.env.PESTROSLOV_LOCALES || path.join(os.tmpdir(), `pestroslov-locales-${os.userInfo().uid}`);
  if (!existsSync(path.join(dir, name, "LC_CTYPE"))) {
    mkdirSync(dir, { recursive: true });
    const building = path.join(dir, `.${name}.${process.pid}`);
    try {
      execFileSync("localedef", ["-i", `${parts[1]}_${parts[2]}`, "-f", "UTF-8", building],
        { stdio: ["ignore", "ignore", "pipe"] });
    } catch (e) {
      rmSync(building, { recursive: true, force: true });
      throw new Error(`localedef could not make ${name} (is the locales package there?): ${e.stderr || e}`);
    }
    try {
      renameSync(building, path.join(dir, name));
    } catch {
      rmSync(building, { recursive: true, force: true }); // made meanwhile by another run
    }
  }
  return { dir, name };
}

// Starts WebKitWebDriver on a free port and a MiniBrowser session through it (on $DISPLAY).
// languages: the browser's, of which WebKitGTK takes the first, from the locale it runs in.
// dark: the pages prefer a dark colour scheme, as WebKitGTK does under a dark GTK theme.
export async function launchWebKit({ languages = ["ru-RU", "ru"], dark = false } = {}) {
  if (!process.env.DISPLAY) throw new Error("WebKitGTK needs an X display: run under tests/xvfb_run.sh");
  const locale = localeFor(languages[0]);
  const env = { ...process.env, LOCPATH: locale.dir, LANG: locale.name, LC_ALL: locale.name };
  delete env.LANGUAGE;
  if (dark) env.GTK_THEME = "Adwaita:dark";
  const port = await freePort();
  const driver = spawn(kWebKitDriver, [`--port=${port}`], { env, stdio: ["ignore", "ignore", "inherit"] });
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
  const language = await session.command("POST", "/execute/sync", { script: "return navigator.language", args: [] });
  if (language !== languages[0]) {
    await browser.close();
    throw new Error(`WebKitGTK under ${locale.name} says its language is ${language}, not ${languages[0]}`);
  }
  return browser;
}
