// The page in Debian's chromium, used as a person uses it: typing, clicking, the keyboard
// alone; its line read back from the real clipboard and held against the command line's.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { copyFile, mkdtemp, rm } from "node:fs/promises";
import { createServer } from "node:http";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import {
  accessibilityViolations, cliLine, clipboard, grantClipboard, kEngine, kPage, kSite, kWait, launch, make, open, problems,
  refuseClipboard, scriptFirst, serve, setClipboard, setForm,
} from "./harness.mjs";

const kMessage = "Привет, мир! 👍🏽 e\u0301 <3 & \"q\"";
// The preview's frame, its document as the browser has it.
const previewOf = async (page) => (await page.$("#frame")).contentFrame();

// Replaces the message field's text by typing, as a person does.
async function typeMessage(page, text) {
  await page.click("#message");
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyA");
  await page.keyboard.up("Control");
  await page.keyboard.press("Backspace");
  await page.keyboard.type(text);
}

describe("the page over http, with the clipboard", () => {
  let browser, server, page;
  before(async () => {
    browser = await launch();
    server = await serve({ "index.html": kPage });
    await grantClipboard(browser, server.origin);
    page = await open(browser, `${server.origin}/`);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  it("puts the command line's line on the clipboard in every scheme", async () => {
    for (const scheme of ["gold", "silver", "pink", "green", "random", "tags"]) {
      await typeMessage(page, kMessage);
      await page.click(`input[name="scheme"][value="${scheme}"]`);
      const made = await make(page);
      assert.equal(made.bad, false, `${scheme}: ${made.status}`);
      const copied = await clipboard(page);
      assert.equal(copied, made.line, scheme);
      assert.equal(copied, cliLine({ message: kMessage, scheme }, made.seed), scheme);
    }
  });

  it("makes own colours through the stops as typed, picked and added", async () => {
    await page.click('input[name="scheme"][value="own"]');
    await page.waitForSelector("#own:not([hidden])", { timeout: kWait });
    const texts = await page.$$("#stops input[type=text]");
    assert.equal(texts.length, 2);
    await texts[0].click({ count: 3 });
    await page.keyboard.type("#F00");
    await texts[1].click({ count: 3 });
    await page.keyboard.type("#00ff00");
    await page.click("#add-stop");
    // The new stop has the focus and the last colour; typing replaces it.
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyA");
    await page.keyboard.up("Control");
    await page.keyboard.type("#0000FF");
    await typeMessage(page, kMessage);
    const made = await make(page);
    assert.equal(made.bad, false, made.status);
    assert.equal(await clipboard(page),
      cliLine({ message: kMessage, scheme: "own", stops: ["#F00", "#00ff00", "#0000FF"] }));
    const strip = await page.$eval("#strip", (e) => getComputedStyle(e).backgroundImage);
    assert.match(strip, /linear-gradient\(to right, rgb\(255, 0, 0\), rgb\(0, 255, 0\), rgb\(0, 0, 255\)\)/);
  });

  it("fits the chat's limit in both units, and refuses one too short losing nothing", async () => {
    const message = "Цвета делятся между соседними знаками";
    await setForm(page, { message, scheme: "gold", limit: "", unit: "utf16" });
    for (const [limit, unit] of [[400, "utf16"], [700, "bytes"]]) {
      await setForm(page, { message, limit: String(limit), unit });
      const made = await make(page);
      assert.equal(made.bad, false, made.status);
      assert.match(made.status, /делят цвета/);
      assert.equal(await clipboard(page), cliLine({ message, scheme: "gold", limit, unit }));
      const inUnit = unit === "bytes" ? Buffer.byteLength(made.line) : made.line.length;
      assert.ok(inUnit <= limit, `${inUnit} > ${limit}`);
    }
    await setForm(page, { message });
    const before = await make(page);
    await setForm(page, { message, limit: "5", unit: "utf16" });
    const refused = await make(page);
    assert.equal(refused.bad, true);
    assert.match(refused.status, /не влезет в чат: ей нужно не меньше \d+ знаков UTF-16, а предел — 5/);
    assert.equal(refused.line, before.line);
    assert.equal(await clipboard(page), before.line);
    assert.equal(await page.$eval("#message", (e) => e.value), message);
    assert.match(await page.$eval("#count-limit", (e) => e.textContent), /не влезает/);
    await setForm(page, { limit: "0" });
  });

  it("reads the limit as the composer's request reader does, and shows no other reading", async () => {
    const message = "Предел";
    await setForm(page, { message, scheme: "gold", markup: "html", open: "<b>", close: "</b>",
      size: "3", limit: "0", unit: "utf16" });
    const before = await make(page);
    await setForm(page, { message });
    const refusal = "Предел строки: целое число от 0 до 10000000";
    for (const typed of ["12x", "abc", " 300", "1e3", "-5", "1.5", "10000001", "+5"]) {
      await page.click("#limit", { count: 3 });
      await page.keyboard.press("Backspace");
      await page.keyboard.type(typed);
      const made = await make(page);
      assert.deepEqual([made.bad, made.status, made.line], [true, refusal, before.line], JSON.stringify(typed));
      await page.waitForFunction(() => document.getElementById("count-limit").textContent === "не число",
        { timeout: kWait });
      assert.deepEqual(await page.$eval("#limit", (e) => [e.value, e.getAttribute("aria-invalid")]),
        [typed, "true"]);
    }
    for (const [typed, shown] of [["", "нет"], ["0", "нет"], ["0400", "400: влезает"], ["400", "400: влезает"]]) {
      await setForm(page, { message, limit: typed });
      const made = await make(page);
      assert.equal(made.bad, false, `${JSON.stringify(typed)}: ${made.status}`);
      assert.equal(made.line, cliLine({ message, scheme: "gold", limit: Number(typed) }));
      await page.waitForFunction((shown) => document.getElementById("count-limit").textContent.startsWith(shown),
        { timeout: kWait }, shown);
      assert.equal(await page.$eval("#limit", (e) => e.getAttribute("aria-invalid")), "false");
    }
    await setForm(page, { limit: "0" });
  });

  it("is used with the keyboard alone", async () => {
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1", { timeout: kWait });
    // The page opens with the focus in the message.
    assert.equal(await page.evaluate(() => document.activeElement.id), "message");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyA");
    await page.keyboard.up("Control");
    await page.keyboard.type("Клавиши 🎹");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.value), "gold");
    await page.keyboard.press("ArrowRight");
    assert.equal(await page.evaluate(() => document.activeElement.value), "silver");
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    const made = await make(page, "Enter");
    assert.equal(made.bad, false, made.status);
    assert.equal(await clipboard(page), cliLine({ message: "Клавиши 🎹", scheme: "silver" }));
  });

  it("shows the focused control's hint in a line under the form, as on a touch screen", async () => {
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1", { timeout: kWait });
    const hint = () => page.$eval("#hint", (e) => e.textContent);
    for (const [control, expected] of [
      ["#message", "Да, да! Суда ввести текст! Enter — сделать строку (как «Есть!»)"],
      ["input[name=scheme][value=pink]", "Розовый  цвет!"],
      ["#open", "Тэги, если нужно!"],
      ["#make", "Переделать строку в HTML и копировать в буфер"],
      ["#dark", "Показать строку на тёмном фоне чата вместо светлого"],
    ]) {
      await page.focus(control);
      assert.equal(await hint(), expected, control);
    }
    await page.evaluate(() => document.activeElement.blur());
    assert.equal(await hint(), "");
  });

  it("has the window's manners: Enter, the focus, the spinner, \"О..\" and \"Буфер\"", async () => {
    await page.reload();
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1", { timeout: kWait });
    // The greeting selected and focused: typing replaces it.
    assert.deepEqual(await page.evaluate(() => {
      const m = document.activeElement;
      return [m.id, m.selectionStart, m.selectionEnd, m.value.length];
    }), ["message", 0, 19, 19]);
    const made = () => page.evaluate(() => Number(document.documentElement.dataset.made || 0));
    // Enter in any other field runs nothing; in the message it makes the line, once.
    await setForm(page, { markup: "html", scheme: "own", stops: ["#F00", "#00F"], message: "Клавиша" });
    for (const selector of ["#open", "#close", "#size", "#limit", "#stops input[type=text]",
      'input[name="scheme"][value="own"]', "#dark"]) {
      await page.focus(selector);
      await page.keyboard.press("Enter");
    }
    assert.equal(await made(), 0);
    await page.focus("#message");
    const line = await make(page, "Enter");
    // A stray make before would have emptied the message, and this one would be refused.
    assert.equal(line.bad, false, line.status);
    assert.equal(await made(), 1);
    assert.equal(line.line, cliLine({ message: "Клавиша", scheme: "own", stops: ["#F00", "#00F"] }));
    // The message emptied and focused for the next; an empty one then makes nothing.
    assert.deepEqual(await page.evaluate(() => [document.activeElement.id, document.activeElement.value]),
      ["message", ""]);
    const again = await make(page);
    assert.deepEqual([again.bad, again.status, again.line], [true, "Нечего переделывать: сообщение пустое!", line.line]);
    assert.equal(await clipboard(page), line.line);
    // The size's spinner: arrows and buttons, 1 to 9.
    await setForm(page, { size: "3" });
    await page.focus("#size");
    for (const [key, times, value] of [["ArrowUp", 1, "4"], ["ArrowUp", 9, "9"], ["ArrowDown", 20, "1"]]) {
      for (let i = 0; i < times; i++) await page.keyboard.press(key);
      assert.equal(await page.$eval("#size", (e) => e.value), value, `${key} ×${times}`);
    }
    await page.click("#size-up");
    await page.click("#size-up");
    assert.equal(await page.$eval("#size", (e) => e.value), "3");
    await page.click("#size-down");
    assert.equal(await page.$eval("#size", (e) => e.value), "2");
    // "О.." writes about the program into the box; "Буфер" cuts the box to the clipboard.
    await page.click("#about");
    const aboutText = await page.$eval("#line", (e) => e.value);
    assert.match(aboutText, /^Прога написана да C\+\+/);
    await page.click("#cut");
    await page.waitForFunction(() => document.getElementById("line").value === "", { timeout: kWait });
    assert.equal(await clipboard(page), aboutText);
    // A refusal is said beside "Есть!", read out, and the bad stop is marked.
    await setForm(page, { message: "Ошибка", stops: ["#F00", "красный", "#00F"] });
    await page.waitForFunction(() => document.getElementById("preview-error").textContent !== "", { timeout: kWait });
    assert.deepEqual(await page.evaluate(() => {
      const error = document.getElementById("preview-error");
      return [error.parentElement.className, error.getAttribute("role"), document.getElementById("status").hidden,
        [...document.querySelectorAll("#stops li")].map((li) => li.classList.contains("bad"))];
    }), ["make", "alert", true, [false, true, false]]);
    await setForm(page, { scheme: "gold", stops: ["#FF0000", "#0000FF"], size: "3", message: "" });
  });

  it("makes a pasted text of several lines one line, its breaks spaces", async () => {
    const pasted = "раз\nдва\r\nтри\u2028четыре";
    await setClipboard(page, pasted);
    await page.click("#message");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyA");
    await page.keyboard.press("KeyV");
    await page.keyboard.up("Control");
    await page.click('input[name="scheme"][value="gold"]');
    const made = await make(page);
    assert.equal(made.line, cliLine({ message: pasted, scheme: "gold" }));
    assert.match(made.line, /> <\/font>/);
  });

  it("holds a long message as one block, composes it on Make, and copies the whole line", async () => {
    // Long enough to be held (past 4,096) and to make a line past the 65,536 shown.
    const long = "Длинное сообщение\nв две строки. ".repeat(400);
    const message = long.replace(/\n/g, " ");
    await setForm(page, { message: "", scheme: "gold", markup: "html", open: "<b>", close: "</b>", size: "3", limit: "0" });
    await setClipboard(page, long);
    await page.focus("#message");
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyV");
    await page.keyboard.up("Control");
    const summary = `${message.slice(0, 40)}… — длинное сообщение, ${message.length.toLocaleString("ru-RU")} знаков UTF-16`;
    assert.equal(await page.$eval("#message", (e) => e.value), summary);
    await page.waitForFunction(() => /по «Есть!»/.test(document.getElementById("preview-note").textContent),
      { timeout: kWait });
    // Ctrl+C in the field copies it whole, its line breaks spaces.
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyC");
    await page.keyboard.up("Control");
    assert.equal(await clipboard(page), message);
    const expected = cliLine({ message, scheme: "gold" });
    assert.ok(expected.length > 65536);
    const made = await make(page);
    assert.equal(made.bad, false, made.status);
    assert.equal(await clipboard(page), expected);
    // The box and the preview show a part of it, and its length.
    assert.ok(made.line.length < 65536 + 200 && expected.startsWith(made.line.split("\n")[0]), made.line.length);
    assert.match(made.line, /длинная строка, [\d\u00a0]+ знаков UTF-16/);
    // Grouped as Russian groups numbers (a no-break space every three digits).
    await page.waitForFunction((n) => document.getElementById("count-utf16").textContent ===
      String(n).replace(/\B(?=(\d{3})+$)/g, "\u00a0"), { timeout: kWait }, expected.length);
    assert.match(await page.$eval("#preview-note", (e) => e.textContent), /Показано начало строки/);
    // The box's own Ctrl+C, and "Буфер", take the whole line.
    const copiedFromBox = async () => {
      await setClipboard(page, "");
      await page.focus("#line");
      await page.keyboard.down("Control");
      await page.keyboard.press("KeyA");
      await page.keyboard.press("KeyC");
      await page.keyboard.up("Control");
      return clipboard(page);
    };
    assert.equal(await copiedFromBox(), expected);
    // A Make refused for the limit keeps that line whole behind the box (the composer lets
    // the kept line go only where nothing but memory can refuse the next).
    await setForm(page, { message: long, limit: "5" });
    const refused = await make(page);
    assert.equal(refused.bad, true, refused.status);
    assert.equal(await copiedFromBox(), expected);
    await setForm(page, { message: "", limit: "0" });
    await setClipboard(page, "");
    await page.click("#cut");
    await page.waitForFunction(() => document.getElementById("line").value === "", { timeout: kWait });
    assert.equal(await clipboard(page), expected);
    // A typed character replaces a held message whole, and the preview follows it again.
    await setForm(page, { message: long });
    assert.equal(await page.$eval("#message", (e) => e.value), summary);
    await page.focus("#message");
    await page.keyboard.press("Backspace");
    assert.equal(await page.$eval("#message", (e) => e.value), "");
    await setForm(page, { message: long });
    await page.focus("#message");
    await page.keyboard.type("Я");
    assert.equal(await page.$eval("#message", (e) => e.value), "Я");
    await page.waitForFunction(() => document.getElementById("count-chars").textContent === "1", { timeout: kWait });
    const short = await make(page);
    assert.equal(short.line, cliLine({ message: "Я", scheme: "gold" }));
    // Held in the frame of another change (a paste or a drop right after a key): the preview
    // that change asked for is not drawn from the held message.
    const note = await page.evaluate(async (long) => {
      const field = document.getElementById("message");
      for (const text of ["x", long]) {
        field.value = text;
        field.dispatchEvent(new Event("input", { bubbles: true }));
      }
      // The frame asked for before it was held, and one more.
      for (let i = 0; i < 2; i++) await new Promise(requestAnimationFrame);
      return document.getElementById("preview-note").textContent;
    }, long);
    assert.match(note, /по «Есть!»/);
    await setForm(page, { message: "" });
  });

  it("counts the characters a browser shows of an HTML line, spaces collapsed", async () => {
    const graphemes = (text) => [...new Intl.Segmenter().segment(text)].length;
    // [scheme, markup, message, what a browser shows]
    const cases = [
      ["tags", "html", "  Два   пробела \t ", "Два пробела"],
      ["tags", "html", "раз <br>\n два", "раздва"],
      ["tags", "html", "<p> раз </p> <div>два</div> три", "раздватри"],
      ["tags", "html", "e\u0301 👍🏽 &amp; &lt;b&gt;&nbsp;", "e\u0301 👍🏽 & <b>\u00a0"],
      ["tags", "html", "<style>p{}</style>x<script>y</script><span hidden>z</span>", "x"],
      ["gold", "html", "a  b\tc ", "a b c"],
      ["pink", "css", " Два  слова", "Два слова"],
    ];
    for (const [i, [scheme, markup, message, shown]] of cases.entries()) {
      // The tags mark the case, so the preview waited for is this one's.
      const open = `<b id="case${i}">`;
      await setForm(page, { message, scheme, markup, open, close: "</b>", limit: "0" });
      const made = await make(page);
      assert.equal(made.bad, false, made.status);
      await page.waitForFunction((open) => document.getElementById("frame").srcdoc.includes(open),
        { timeout: kWait }, open);
      const what = JSON.stringify(message);
      assert.equal(await page.$eval("#count-chars", (e) => e.textContent), String(graphemes(shown)), what);
      // The table is what the browser renders: the frame's text, its line breaks no characters.
      const frame = await previewOf(page);
      await frame.waitForFunction((id) => document.getElementById(id), { timeout: kWait }, `case${i}`);
      assert.equal((await frame.evaluate(() => document.body.innerText)).replace(/\n/g, ""), shown, what);
    }
    await setForm(page, { open: "<b>", close: "</b>", scheme: "gold", markup: "html", message: "" });
  });

  it("passes a lone surrogate to the composer as U+FFFD, joined with nothing", async () => {
    await setForm(page, { message: "a\uD800b\uDC00", scheme: "gold" });
    const made = await make(page);
    assert.equal(await clipboard(page), cliLine({ message: "a\uFFFDb\uFFFD", scheme: "gold" }));
    assert.equal(made.line, await clipboard(page));
    // The counts come with the preview, a frame after the line.
    await page.waitForFunction(() => document.getElementById("count-chars").textContent === "4",
      { timeout: kWait });
  });

  it("runs nothing of a hostile message in its preview", async () => {
    const hostile = `<img src=x onerror="parent.postMessage('ran','*');console.log('ran')">` +
      `<script>parent.postMessage('ran','*')</script><b onmouseover="parent.postMessage('ran','*')">Ура</b>`;
    await page.evaluate(() => {
      window.heard = [];
      addEventListener("message", (e) => window.heard.push(
        e.source === document.getElementById("frame").contentWindow ? "preview" : "other"));
    });
    await setForm(page, { message: hostile, scheme: "tags", markup: "html" });
    const made = await make(page);
    assert.equal(made.line, cliLine({ message: hostile, scheme: "tags" }));
    assert.ok(made.line.includes(hostile), "the tags scheme writes the message as it is");
    // The preview did render it as HTML: the picture is there (and failed to load).
    const frame = await previewOf(page);
    assert.ok(frame, "no preview frame");
    await frame.waitForFunction(() => {
      const img = document.querySelector("img");
      return img && img.complete;
    }, { timeout: kWait });
    const box = await page.$("#frame");
    await box.hover();
    // Control: the same line in a frame that may run scripts, on a page without the page's
    // policy, does run them.
    const control = await browser.newPage();
    const ran = new Promise((resolve) => control.on("console", (m) => m.text() === "ran" && resolve()));
    await control.evaluate((line) => {
      window.heard = [];
      addEventListener("message", (e) => window.heard.push(e.data));
      const frame = document.createElement("iframe");
      frame.sandbox = "allow-scripts";
      frame.srcdoc = line;
      document.body.append(frame);
    }, made.line);
    // Classic WebDriver hears no console: there the frame's word to its page.
    if (kEngine === "webkit") {
      await control.waitForFunction(() => window.heard.includes("ran"), { timeout: kWait });
    } else {
      await ran;
    }
    await control.close();
    // Made again so that anything the preview ran by now would have been heard.
    await make(page);
    assert.deepEqual(await page.evaluate(() => window.heard), []);
    assert.equal(await page.evaluate(() => document.getElementById("frame").getAttribute("sandbox")), "");
    assert.deepEqual(await problems(page), []);
  });

  it("fetches nothing and follows nothing from its preview", async () => {
    // A server on the loopback that counts what is asked of it.
    const asked = [];
    const lure = createServer((request, response) => {
      asked.push(new URL(request.url, "http://x").pathname);
      response.writeHead(200, { "content-type": "text/html" }).end("<p>fetched</p>");
    });
    await new Promise((resolve) => lure.listen(0, "127.0.0.1", resolve));
    const at = `http://127.0.0.1:${lure.address().port}`;
    const fetching = [
      `<img srcset="${at}/srcset.png 1x">`,
      `<picture><source srcset="${at}/source.png"><img src="${at}/picture.png" alt="p"></picture>`,
      `<link rel="stylesheet" href="${at}/link.css">`,
      `<span style="background:url(${at}/url.png)">u</span>`,
      `<span style="background-image:image-set('${at}/image-set.png' 1x)">i</span>`,
      `<meta http-equiv="refresh" content="0;url=${at}/refresh">`,
    ].join("");
    const following = `<a id="link" href="${at}/clicked" style="font-size:40px">ссылка</a>` +
      `<form action="${at}/submitted"><input name="q" value="1"><button id="send">Отправить</button></form>`;
    const frameOf = async (tab, selector) => (await tab.$(selector)).contentFrame();
    const rendered = async (tab, selector) => (await frameOf(tab, selector)).waitForFunction(
      () => document.getElementById("send") && [...document.images].every((i) => i.complete),
      { timeout: kWait });
    // A refused navigation may put the line back as a new document between finding an
    // element and clicking it: then the new document's element is the one to click.
    const click = async (tab, frame, selector) => {
      for (let attempt = 1; ; ++attempt) {
        try {
          return await (await (await frameOf(tab, frame)).$(selector)).click();
        } catch (e) {
          if (attempt === 5 || !/stale|detached|not attached|not clickable|destroyed|null/i.test(String(e))) throw e;
          await rendered(tab, frame).catch(() => {});
        }
      }
    };
    const askedFor = async (paths) => {
      const deadline = Date.now() + kWait;
      while (!paths.every((p) => asked.includes(p)) && Date.now() < deadline)
        await new Promise((resolve) => setTimeout(resolve, 100));
      assert.deepEqual(paths.filter((p) => !asked.includes(p)), [], "the control");
    };
    try {
      // Control: the same line in frames that may submit forms and run a refresh, on a page
      // without the policy, fetches all of it and follows the link and the form.
      const control = await browser.newPage();
      await control.evaluate((fetching, following) => {
        for (const [name, line] of [["fetching", fetching], ["link", following], ["form", following]]) {
          const frame = document.createElement("iframe");
          frame.name = name;
          frame.sandbox = "allow-forms allow-scripts";
          frame.style.height = "300px";
          frame.srcdoc = line;
          document.body.append(frame);
        }
      }, fetching, following);
      await askedFor(["/srcset.png", "/source.png", "/link.css", "/url.png", "/image-set.png", "/refresh"]);
      for (const [frame, selector, path] of [["[name=link]", "#link", "/clicked"], ["[name=form]", "#send", "/submitted"]]) {
        await rendered(control, frame);
        await click(control, frame, selector);
        await askedFor([path]);
      }
      await control.close();
      asked.length = 0;

      // The page: the same in the message and in the tags, the link clicked and the form sent.
      await setForm(page, { message: following + fetching, scheme: "tags", markup: "html",
        open: fetching, close: "", limit: "0" });
      const made = await make(page);
      assert.equal(made.bad, false, made.status);
      await rendered(page, "#frame");
      await click(page, "#frame", "#link");
      await click(page, "#frame", "#send");
      await (await frameOf(page, "#frame")).focus("input[name=q]").catch(() => {});
      await page.keyboard.press("Enter");
      // The layer below: a link or a form that the mouse does take (the frame's own style
      // dropped, as a line's own <style> may) is still not followed, by the page's policy, and
      // the preview keeps the line.
      await (await frameOf(page, "#frame")).$$eval("style", (styles) => styles.forEach((s) => s.remove()))
        .catch(() => {});
      await click(page, "#frame", "#link");
      await click(page, "#frame", "#send");
      // What was asked would have arrived by the time a fresh line's preview is drawn.
      await make(page);
      await rendered(page, "#frame");
      assert.deepEqual(asked, []);
      // Chromium's refused navigation loads an error page that the page notices and puts the
      // line back over; Firefox's leaves its own error page without a load the page hears.
      // Either way nothing was asked, and as shipped the mouse reaches neither.
      if (kEngine === "chromium") assert.equal((await frameOf(page, "#frame")).url(), "about:srcdoc");
      assert.deepEqual(await problems(page), []);
    } finally {
      await setForm(page, { open: "<b>", close: "</b>", message: "" });
      lure.close();
    }
  });

  it("shows the line's colours in the preview, pixel by pixel", async () => {
    await setForm(page, { message: "███", scheme: "gold", markup: "html", open: "", close: "", size: "7" });
    const made = await make(page);
    const colours = [...made.line.matchAll(/color="#([0-9A-F]{6})"/g)].map((m) => m[1]);
    assert.equal(colours.length, 3);
    const frame = await previewOf(page);
    await frame.waitForFunction(() => document.fonts.status === "loaded" && document.body.textContent === "███",
      { timeout: kWait });
    const shot = await (await page.$("#frame")).screenshot({ encoding: "base64" });
    if (process.env.SHOT) (await import("node:fs")).writeFileSync(process.env.SHOT, Buffer.from(shot, "base64"));
    const counts = await page.evaluate(async (shot, colours) => {
      const image = new Image();
      image.src = `data:image/png;base64,${shot}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const g = canvas.getContext("2d");
      g.drawImage(image, 0, 0);
      const pixels = g.getImageData(0, 0, image.width, image.height).data;
      const wanted = colours.map((h) => [0, 2, 4].map((i) => parseInt(h.slice(i, i + 2), 16)));
      const found = wanted.map(() => 0);
      for (let p = 0; p < pixels.length; p += 4)
        wanted.forEach((w, i) => {
          if (w.every((v, c) => Math.abs(v - pixels[p + c]) <= 1)) found[i]++;
        });
      return found;
    }, shot, colours);
    // Each 48 px block is hundreds of pixels of exactly its colour.
    counts.forEach((n, i) => assert.ok(n > 200, `#${colours[i]}: ${n} pixels`));
  });

  it("says what is wrong with a template or a tag, and goes on working", async () => {
    const cases = [
      [{ markup: "template", element: "{c}{c}" }, /^Шаблон: /],
      [{ markup: "template", element: "[c=#{hex}]" }, /^Шаблон: /],
      [{ markup: "irc", open: "\\x", close: "" }, /^Открытые тэги: /],
      [{ markup: "html", open: "<b>", close: "</b>", scheme: "own", stops: ["#F00", "красный"] }, /не цвет/],
    ];
    await setForm(page, { message: "Ошибка", scheme: "gold", size: "3" });
    for (const [form, expected] of cases) {
      await setForm(page, form);
      const made = await make(page);
      assert.equal(made.bad, true, JSON.stringify(form));
      assert.match(made.status, expected);
    }
    await setForm(page, { markup: "html", scheme: "gold" });
    const made = await make(page);
    assert.equal(made.bad, false);
    assert.equal(made.line, cliLine({ message: "Ошибка", scheme: "gold" }));
    assert.deepEqual(await problems(page), []);
  });

  it("keeps its settings in the browser's storage", async () => {
    const kept = { scheme: "own", stops: ["#123456", "#ABCDEF", "#F0F"], markup: "bbcode",
      open: "[i]", close: "[/i]", size: "5", limit: "300", unit: "bytes" };
    await setForm(page, kept);
    const fresh = await open(browser, `${server.origin}/`, { clearStorage: false });
    const read = await fresh.evaluate(() => ({
      scheme: document.querySelector('input[name="scheme"]:checked').value,
      stops: [...document.querySelectorAll("#stops input[type=text]")].map((i) => i.value),
      markup: document.getElementById("markup").value,
      open: document.getElementById("open").value,
      close: document.getElementById("close").value,
      size: document.getElementById("size").value,
      limit: document.getElementById("limit").value,
      unit: document.getElementById("unit").value,
    }));
    assert.deepEqual(read, kept);
    await fresh.close();
  });

  it("leaves the line selected in its box where the browser refuses the clipboard", async () => {
    await refuseClipboard(browser, page, server.origin);
    await setForm(page, { message: "Без буфера", scheme: "pink", markup: "html", open: "<b>", close: "</b>", size: "3", limit: "0" });
    const made = await make(page);
    assert.equal(made.bad, true);
    assert.match(made.status, /Ctrl\+C/);
    assert.equal(made.line, cliLine({ message: "Без буфера", scheme: "pink" }));
    const selection = await page.evaluate(() => {
      const box = document.activeElement;
      return [box.id, box.selectionStart, box.selectionEnd, box.value.length];
    });
    assert.deepEqual(selection, ["line", 0, made.line.length, made.line.length]);
    await refuseClipboard(browser, page, server.origin, false);
  });

  it("previews every markup a browser does not read in colour, with the window's readers", async () => {
    const stops = ["#FF0000", "#00A000", "#0000FF"];
    const markups = await page.$$eval("#markup option", (options) => options.map((o) => o.value));
    const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(", ")})`;
    for (const markup of markups.filter((m) => !["html", "css", "template"].includes(m))) {
      // A message of its own each time, so the preview waited for is this markup's.
      const message = `Цвет${markup}[b]&l<i>"\\`;
      await setForm(page, { message, scheme: "own", stops, markup });
      await page.waitForFunction((m) => document.getElementById("text-preview").textContent === m,
        { timeout: kWait, polling: "mutation" }, message);
      const runs = await page.$eval("#text-preview", (box) => [...box.children].map((span) => {
        const style = getComputedStyle(span);
        return { text: span.textContent, colour: style.color, weight: style.fontWeight,
          font: style.fontFamily };
      }));
      const shown = runs.flatMap((r) => [...r.text].map(() => r));
      // The HTML line's colours, one a character: the markup writes the same, but where it
      // takes the nearest of a palette.
      const html = cliLine({ message, scheme: "own", stops, markup: "html" });
      const colours = [...html.matchAll(/<font color="(#[0-9A-F]{6})">/g)].map((m) => rgb(m[1]));
      assert.equal(shown.length, colours.length, markup);
      const palette = ["irc", "irc99", "ansi256"].includes(markup);
      shown.forEach((r, i) => {
        if (!palette) assert.equal(r.colour, colours[i], `${markup}, character ${i}`);
        assert.equal(r.weight, "700", `${markup}, character ${i}`);
        assert.equal(/monospace/.test(r.font), markup.startsWith("ansi"), `${markup}, character ${i}`);
      });
      assert.equal(await page.$eval("#count-chars", (e) => e.textContent), String([...message].length));
    }
  });

  it("has no accessibility violation, light or dark, in every view", async () => {
    const views = [
      ["light, html", "light", { scheme: "gold", markup: "html" }],
      ["dark, own colours", "dark", { scheme: "own", stops: ["#FF0000", "#0000FF"], markup: "html" }],
      ["dark, a text markup", "dark", { scheme: "gold", markup: "irc" }],
      ["light, template", "light", { scheme: "random", markup: "template", element: "[c=#{hex}]{c}[/c]" }],
      // Refused: the text markup's preview left empty.
      ["light, a text markup's line refused", "light", { scheme: "gold", markup: "irc", limit: "5" }],
    ];
    // Chromium is told the scheme by the page; Firefox by a preference of a browser of its own,
    // WebKitGTK by a dark GTK theme of its own.
    let dark = null;
    for (const [name, scheme, form] of views) {
      let tab = page;
      if (kEngine === "chromium") {
        await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
      } else if (scheme === "dark") {
        dark ??= await launch({ dark: true });
        tab = await open(dark, `${server.origin}/`);
        assert.ok(await tab.evaluate(() => matchMedia("(prefers-color-scheme: dark)").matches));
      }
      await setForm(tab, { message: "Доступность", ...form });
      await make(tab);
      assert.deepEqual(await accessibilityViolations(tab), [], name);
      if (tab !== page) await tab.close();
    }
    await dark?.close();
    if (kEngine === "chromium") await page.emulateMediaFeatures([]);
  });
});

describe("the page opened from a file, and the split build from a web host", () => {
  let browser, server;
  before(async () => {
    browser = await launch();
    server = await serve({
      "index.html": path.join(kSite, "index.html"),
      "pestroslov.js": path.join(kSite, "pestroslov.js"),
      "pestroslov.wasm": path.join(kSite, "pestroslov.wasm"),
    });
    await grantClipboard(browser, server.origin);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  it("makes the command line's line from file://, the one file alone", async () => {
    // Alone in a folder of its own, so nothing lies beside it to fetch; all it asks for is
    // counted.
    const dir = await mkdtemp(path.join(os.tmpdir(), "page-"));
    const alone = path.join(dir, "pestroslov.html");
    await copyFile(kPage, alone);
    const asked = [];
    const page = await open(browser, pathToFileURL(alone).href, {
      watch: (tab) => tab.on("request", (r) => {
        if (!/^(data|blob):/.test(r.url())) asked.push(r.url());
      }),
    });
    // Firefox tells of no file:// request, the page's own included: there, that nothing else
    // is asked.
    assert.deepEqual([...new Set(asked)], kEngine === "chromium" ? [pathToFileURL(alone).href]
      : asked.filter((url) => url === pathToFileURL(alone).href));
    await typeMessage(page, kMessage);
    await page.click('input[name="scheme"][value="green"]');
    const made = await make(page);
    assert.equal(made.line, cliLine({ message: kMessage, scheme: "green" }));
    // From a file the browser may write the clipboard or refuse: either way the user is told.
    assert.match(made.status, /скопирована в буфер обмена|Ctrl\+C/);
    assert.deepEqual(await problems(page), []);
    await page.close();
    await rm(dir, { recursive: true });
  });

  it("makes the command line's line with the .wasm fetched beside the page", async () => {
    const page = await open(browser, `${server.origin}/`);
    await typeMessage(page, kMessage);
    const made = await make(page);
    assert.equal(await clipboard(page), cliLine({ message: kMessage, scheme: "gold" }));
    assert.equal(made.bad, false);
    await page.close();
  });
});

describe("the page where the browser lacks what it needs", () => {
  let browser, server;
  before(async () => {
    browser = await launch();
    server = await serve({
      "one.html": kPage,
      "index.html": path.join(kSite, "index.html"),
      "pestroslov.js": path.join(kSite, "pestroslov.js"),
      "pestroslov.wasm": path.join(kSite, "pestroslov.wasm"),
    });
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  // The page opened with `remove` run before any of its scripts; it ends loaded or failed.
  // Classic WebDriver runs no script before a page's own: there the page is served with it.
  async function openWithout(url, remove) {
    const page = await browser.newPage();
    if (kEngine === "webkit") {
      url = scriptFirst(url, remove);
    } else {
      await page.evaluateOnNewDocument(remove);
    }
    await page.goto(url);
    await page.waitForFunction(() => document.documentElement.dataset.ready, { timeout: kWait });
    return page;
  }

  it("falls back to compiling the whole wasm without instantiateStreaming", async () => {
    for (const url of [`${server.origin}/one.html`, `${server.origin}/`]) {
      const page = await openWithout(url, () => { delete WebAssembly.instantiateStreaming; });
      assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), "1", url);
      assert.equal(await page.evaluate(() => typeof WebAssembly.instantiateStreaming), "undefined", url);
      await setForm(page, { message: kMessage, scheme: "gold" });
      const made = await make(page);
      assert.equal(made.line, cliLine({ message: kMessage, scheme: "gold" }), url);
      await page.close();
    }
  });

  it("says what the browser lacks where it cannot go on", async () => {
    const cases = [
      ["one.html", () => { delete window.DecompressionStream; }, /нет DecompressionStream/],
      ["one.html", () => { delete window.WebAssembly; }, /нет WebAssembly/],
      ["", () => { delete window.WebAssembly; }, /нет WebAssembly/],
    ];
    for (const [file, remove, said] of cases) {
      const page = await openWithout(`${server.origin}/${file}`, remove);
      const state = await page.evaluate(() => ({
        ready: document.documentElement.dataset.ready,
        status: document.getElementById("status").textContent,
        role: document.getElementById("status").getAttribute("role"),
        disabled: document.getElementById("make").disabled,
      }));
      assert.equal(state.ready, "failed", file);
      assert.match(state.status, said);
      assert.match(state.status, /Firefox от 113/);
      assert.equal(state.disabled, true);
      await page.close();
    }
  });
});
