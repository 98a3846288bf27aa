// The page in the browser's language: English for an English browser (and any language
// without a catalogue), Russian for a Russian one, its switch and its memory; plurals and
// numbers as each language writes them; the composer's refusals worded in the page's language.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { accessibilityViolations, kPage, kWait, launch, make, open, serve, setForm } from "./harness.mjs";

const kCyrillic = /[\u0400-\u04ff]/;
// Each suite's browser is a new one with empty storage: no reload to empty it (Firefox now and
// then aborts a reload that follows its first load at once).
const kFresh = { clearStorage: false };

// Every text the page shows or says to a screen reader: its visible text, every option (of
// the hidden fields too), hints, accessible names, and what a focused control's hint line
// shows; but the program's name, the switch's other languages (each by its own name) and the
// user's own message.
function shownTexts(typed) {
  const texts = [document.body.innerText, document.title];
  for (const el of document.querySelectorAll("[title], [aria-label], option, legend, label, dt, button")) {
    if (el.closest("#language") && el.lang && el.lang !== document.documentElement.lang) continue;
    texts.push(el.title || "", el.getAttribute("aria-label") || "", el.textContent);
  }
  // The line as a text markup's preview shows it: the user's message between its codes.
  const line = document.getElementById("text-preview").textContent;
  return texts.join("\n").replaceAll("Пестрослов", "").replaceAll(line, "").replaceAll(typed, "")
    .replaceAll(document.querySelector('#language option[lang="ru"]').textContent, "");
}

describe("the page in English", () => {
  let browser, server, page;
  before(async () => {
    browser = await launch({ languages: ["en-US", "en"] });
    server = await serve({ "index.html": kPage });
    page = await open(browser, `${server.origin}/`, kFresh);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  it("shows no Russian but the program's name, in every view", async () => {
    assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
    assert.equal(await page.$eval("#message", (e) => e.value), "Hello to You All! :)");
    assert.equal(await page.$eval("#make", (e) => e.textContent), "Go!");
    assert.equal(await page.$eval("#status", (e) => e.textContent),
      "Ready: type a message and press «Go!» (or Enter).");
    const views = [
      { scheme: "gold", markup: "html" },
      { scheme: "own", stops: ["#FF0000", "#00FF00", "#0000FF"], markup: "template" },
      { scheme: "tags", markup: "irc", limit: "40" },
    ];
    for (const view of views) {
      await setForm(page, { message: "Привет, мир", ...view });
      const made = await make(page);
      assert.equal(made.bad, false, made.status);
      for (const id of ["message", "open", "size", "limit", "unit", "make", "cut", "about", "dark"]) {
        await page.focus(`#${id}`);
        const hint = await page.$eval("#hint", (e) => e.textContent);
        assert.ok(hint && !kCyrillic.test(hint), `${id}: ${hint}`);
      }
      const texts = await page.evaluate(shownTexts, "Привет, мир");
      assert.doesNotMatch(texts, kCyrillic, JSON.stringify(view));
    }
    await page.click("#about");
    const about = await page.$eval("#line", (e) => e.value);
    assert.match(about, /^The program is written in C\+\+ and WebAssembly\n/);
    assert.doesNotMatch(about, kCyrillic);
  });

  it("words the composer's refusals in English", async () => {
    const cases = [
      [{ markup: "irc", open: "\\q", limit: "0" },
        "Opening tags: unknown escape \\q: there are \\\\, \\a, \\b, \\e, \\f, \\n, \\r, \\t, \\v, \\xHH"],
      [{ markup: "html", limit: "12x" }, "Line limit: a whole number from 0 to 10000000"],
      [{ markup: "template", element: "[c]{c}{c}", limit: "0" },
        "Template: {c} more than once: the element holds its character once"],
      [{ markup: "html", scheme: "own", stops: ["#FF0000", "blue"] },
        "Own colours: not a colour: #RRGGBB or #RGB is needed: blue"],
      [{ markup: "html", scheme: "gold", stops: ["#FF0000", "#0000FF"], limit: "5" },
        /^The line will not fit the chat: it needs at least [\d,]+ UTF-16 characters, and the limit is 5$/],
    ];
    const shown = (text) => page.waitForFunction(
      (text) => (document.getElementById("preview-error").textContent !== "") === text,
      { timeout: kWait }, text);
    for (const [form, expected] of cases) {
      await setForm(page, { message: "Hello", limit: "0", markup: "html", scheme: "gold" });
      await shown(false);
      await setForm(page, { message: "Hello", ...form });
      await shown(true);
      const error = await page.$eval("#preview-error", (e) => e.textContent);
      if (typeof expected === "string") assert.equal(error, expected);
      else assert.match(error, expected);
      // The same words in the status after Make.
      const made = await make(page);
      assert.equal(made.bad, true);
      assert.equal(made.status, error);
    }
    await setForm(page, { limit: "0", markup: "html", scheme: "gold", open: "<b>", close: "</b>" });
  });

  it("has no accessibility violation in English", async () => {
    for (const form of [{ scheme: "own", stops: ["#FF0000", "#0000FF"], markup: "template", element: "[c=#{hex}]{c}[/c]" },
      { scheme: "gold", markup: "irc" }]) {
      await setForm(page, { message: "Accessible", ...form });
      await make(page);
      assert.deepEqual(await accessibilityViolations(page), [], JSON.stringify(form));
    }
  });
});

describe("plurals and numbers", () => {
  let browser, server, page;
  before(async () => {
    browser = await launch({ languages: ["en-US", "en"] });
    server = await serve({ "index.html": kPage });
    page = await open(browser, `${server.origin}/`, kFresh);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  // The page's own words for a count, in each language, through its catalogues.
  async function counted(language, words, counts) {
    return page.evaluate((language, words, counts) => {
      const was = PageLanguage.language;
      PageLanguage.use(language, false);
      const texts = PageLanguage.texts();
      const out = counts.map((n) => texts[words](...[n].flat()));
      PageLanguage.use(was, false);
      return out;
    }, language, words, counts);
  }

  it("says each count in the form its language wants", async () => {
    const counts = [0, 1, 2, 5, 11, 21, 101, 111, 12345678];
    const nbsp = "\u00a0";
    assert.deepEqual(await counted("ru", "longMessage", counts), [
      "0 знаков", "1 знак", "2 знака", "5 знаков", "11 знаков", "21 знак", "101 знак", "111 знаков",
      `12${nbsp}345${nbsp}678 знаков`].map((n) => `… — длинное сообщение, ${n} UTF-16`));
    assert.deepEqual(await counted("en", "longMessage", counts), [
      "0 UTF-16 characters", "1 UTF-16 character", "2 UTF-16 characters", "5 UTF-16 characters",
      "11 UTF-16 characters", "21 UTF-16 characters", "101 UTF-16 characters",
      "111 UTF-16 characters", "12,345,678 UTF-16 characters"].map((n) => `… — a long message, ${n}`));
    // The genitive after "не меньше" and "из", the prepositional after "в".
    assert.deepEqual(await counted("ru", "tooLong", [[1, false, 5], [2, false, 5], [21, true, 12345]]), [
      "Строка не влезет в чат: ей нужно не меньше 1 знака UTF-16, а предел — 5",
      "Строка не влезет в чат: ей нужно не меньше 2 знаков UTF-16, а предел — 5",
      `Строка не влезет в чат: ей нужно не меньше 21 байта UTF-8, а предел — 12${nbsp}345`]);
    assert.deepEqual(await counted("ru", "shared", [[21, 1], [2, 2], [5, 5], [101, 21]]), [
      " Знаки делят цвета: 21 знак в 1 цвете.", " Знаки делят цвета: 2 знака в 2 цветах.",
      " Знаки делят цвета: 5 знаков в 5 цветах.", " Знаки делят цвета: 101 знак в 21 цвете."]);
    assert.deepEqual(await counted("en", "shared", [[21, 1], [5, 2]]), [
      " Characters share colours: 21 characters in 1 colour.",
      " Characters share colours: 5 characters in 2 colours."]);
    assert.deepEqual(await counted("ru", "shownPart", [[65536, 70001], [65536, 70005]]), [
      `Показано начало строки: 65${nbsp}536 из 70${nbsp}001 знака UTF-16.`,
      `Показано начало строки: 65${nbsp}536 из 70${nbsp}005 знаков UTF-16.`]);
  });

  it("shows a long message's length in the page's words", async () => {
    for (const [length, expected] of [[4101, "4,101 UTF-16 characters"], [5021, "5,021 UTF-16 characters"]]) {
      await setForm(page, { message: "x".repeat(length) });
      assert.equal(await page.$eval("#message", (e) => e.value),
        `${"x".repeat(40)}… — a long message, ${expected}`);
    }
    await page.select("#language", "ru");
    assert.equal(await page.$eval("#message", (e) => e.value),
      `${"x".repeat(40)}… — длинное сообщение, 5\u00a0021 знак UTF-16`);
    await page.select("#language", "en");
    // Made, its counts grouped as English groups numbers; they come with the preview, a frame
    // after the line.
    await make(page);
    await page.waitForFunction(() => document.getElementById("count-chars").textContent === "5,021",
      { timeout: kWait });
    for (const id of ["count-utf16", "count-bytes"]) {
      assert.match(await page.$eval(`#${id}`, (e) => e.textContent), /^\d{1,3}(,\d{3})+$/, id);
    }
    await setForm(page, { message: "" });
  });
});

describe("the language switch", () => {
  let browser, server;
  before(async () => {
    browser = await launch({ languages: ["de-DE", "de"] });
    server = await serve({ "index.html": kPage });
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  it("opens in English for a language with no catalogue, switches, and remembers", async () => {
    const page = await open(browser, `${server.origin}/`, kFresh);
    const texts = () => page.evaluate(() => ({
      lang: document.documentElement.lang,
      choice: document.getElementById("language").value,
      message: document.getElementById("message").value,
      label: document.querySelector('label[for="message"]').textContent,
      make: document.getElementById("make").textContent,
      makeHint: document.getElementById("make").title,
      json: document.querySelector('#escape option[value="json"]').textContent,
      status: document.getElementById("status").textContent,
      markup: document.getElementById("markup").selectedOptions[0].textContent,
      error: document.getElementById("preview-error").textContent,
    }));
    assert.deepEqual(await texts(), {
      lang: "en", choice: "en", message: "Hello to You All! :)", label: "Message", make: "Go!",
      makeHint: "Turn the line into HTML and copy it to the clipboard",
      json: 'for a JSON string (\\" \\\\)',
      status: "Ready: type a message and press «Go!» (or Enter).", markup: "HTML <font>", error: "",
    });
    // What the user set stays as it is; the words change, the untouched greeting with them.
    await setForm(page, { markup: "bbcode", limit: "abc" });
    await page.waitForFunction(() => document.getElementById("preview-error").textContent !== "",
      { timeout: kWait });
    await page.select("#language", "ru");
    const russian = {
      lang: "ru", choice: "ru", message: "Привет Вам Всем! :)", label: "Сообщение", make: "Есть!",
      makeHint: "Переделать строку в BBCode и копировать в буфер",
      json: 'для строки JSON (\\" \\\\)',
      status: "Готово: введите сообщение и нажмите «Есть!» (или Enter).", markup: "BBCode (форумы)",
      error: "Предел строки: целое число от 0 до 10000000",
    };
    await page.waitForFunction(() => document.getElementById("preview-error").textContent.startsWith("Предел"),
      { timeout: kWait });
    assert.deepEqual(await texts(), russian);
    assert.equal(await page.$eval("#limit", (e) => e.value), "abc");
    // Kept for the next visit, over the browser's languages.
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1", { timeout: kWait });
    await page.waitForFunction(() => document.getElementById("preview-error").textContent !== "",
      { timeout: kWait });
    assert.deepEqual(await texts(), russian);
    // Back to English; a message the user typed is theirs, not the greeting.
    await setForm(page, { message: "Мой текст" });
    await page.select("#language", "en");
    await page.waitForFunction(() => document.getElementById("preview-error").textContent.startsWith("Line"),
      { timeout: kWait });
    const english = await texts();
    assert.equal(english.message, "Мой текст");
    assert.equal(english.error, "Line limit: a whole number from 0 to 10000000");
    assert.equal(english.make, "Go!");
    assert.equal(english.makeHint, "Turn the line into BBCode and copy it to the clipboard");
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1", { timeout: kWait });
    assert.equal((await texts()).lang, "en");
    await page.close();
  });
});
