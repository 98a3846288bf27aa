// The page's composer against the command line's, byte for byte: a table of messages in
// every scheme and markup, with and without a limit, and every line of Unicode's grapheme
// break test. The page is driven through its form, its lines read from its line box.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { cliResult, grantClipboard, kEngine, kPage, launch, makeWith, open, serve, setForm } from "./harness.mjs";

const kMessages = [
  "Привет Вам Всем! :)",
  "",
  "Hi!",
  "<b>&amp; \"quotes\" 'apos' <3 </font>",
  "e\u0301 👍🏽 👩‍👩‍👧 🇷🇺 नमस्ते क्षत्रिय",
  "a\tb  two  spaces  ",
  "§&x\\x03 [color] {c} {{hex}} %s \u00A7l",
  "\u200D\u0301 a joiner and a mark first",
  "Ё".repeat(300) + "🙂".repeat(50),
  "line\nbreaks\r\nbecome\u2028spaces",
];
const kSchemes = ["gold", "silver", "pink", "green", "random", "tags", "own"];
const kStops = ["#FF0000", "#0F0", "#0000ff"];
const kMarkups = ["html", "css", "bbcode", "minimessage", "ampersand", "spigot", "section",
  "irc", "irc99", "ansi", "ansi256", "json", "template"];
const kElement = "[c=#{hex}]{c}[/c]";

describe("the page's lines equal the command line's", () => {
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

  // The markup's own tags, as the page puts them in its fields when the markup is chosen.
  async function check(s) {
    const made = await makeWith(page, { stops: kStops, element: kElement, ...s });
    const expected = cliResult({ stops: kStops, element: kElement, ...s }, made.seed);
    if (expected.error) {
      // Refused by both, for the same reason: the limit is too short.
      assert.equal(expected.status, 1, expected.error);
      assert.match(expected.error, /does not fit the limit/, JSON.stringify(s));
      assert.equal(made.bad, true, JSON.stringify(s));
      assert.match(made.status, /не влезет в чат/, JSON.stringify(s));
      return;
    }
    // WebKit lets a page write the clipboard only in answer to the user's own click or key, and
    // this table presses "Есть!" from the page's script: there the line is left selected instead.
    const refusedClipboard = kEngine === "webkit" && /Ctrl\+C/.test(made.status);
    assert.equal(made.bad && !refusedClipboard, false, `${JSON.stringify(s)}: ${made.status}`);
    assert.equal(made.line, expected.line, JSON.stringify(s));
  }

  it("for every message, scheme and markup", async () => {
    for (const markup of kMarkups)
      for (const scheme of kSchemes)
        for (const message of kMessages) await check({ markup, scheme, message, size: "3", limit: "" });
  });

  it("for the template's {c} in every escaping", async () => {
    for (const escape of ["none", "html", "json"])
      for (const element of [kElement, '{{"text":"{c}","color":"#{hex}"}},', '<i title="{c}">x</i>'])
        for (const message of [kMessages[3], kMessages[6], "\u0001\u009b \u2028 \"}"])
          for (const limit of ["", "120"])
            await check({ markup: "template", scheme: "gold", element, escape, message, size: "3", limit });
    await setForm(page, { escape: "none", limit: "" });
  });

  it("with the chat's limit in both units", async () => {
    for (const markup of kMarkups)
      for (const [limit, unit] of [[200, "utf16"], [150, "bytes"]])
        for (const scheme of ["gold", "own", "tags"])
          for (const message of [kMessages[0], kMessages[4], kMessages[8]])
            await check({ markup, scheme, message, size: "+2", limit: String(limit), unit });
    await setForm(page, { limit: "" });
  });

  it("for every line of Unicode's grapheme break test", async () => {
    const file = process.env.PESTROSLOV_GRAPHEME_TEST;
    const lines = readFileSync(file, "utf8").split("\n").filter((l) => l.startsWith("÷"));
    assert.ok(lines.length > 500, `${file}: ${lines.length} lines`);
    let checked = 0;
    for (const line of lines) {
      const points = line.split("#")[0].split(/[÷×]/).map((t) => t.trim()).filter(Boolean)
        .map((hex) => parseInt(hex, 16));
      // No NUL: a message word on the command line cannot hold one.
      if (points.includes(0)) continue;
      await check({ markup: "html", scheme: "gold", message: String.fromCodePoint(...points), size: "3", limit: "" });
      checked++;
    }
    assert.ok(checked > 500, `${checked} lines checked`);
  });
});
