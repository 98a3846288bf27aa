// The page: reads the form, hands it to the composer (binding.cpp) as UTF-8 bytes, and shows,
// previews and copies the line. The composer's tables give the schemes and the markups, so a
// new row there shows here with no change.
"use strict";
(() => {
  const $ = (id) => document.getElementById(id);
  // How the template's {c} is written, in the composer's order.
  const kEscapes = ["none", "html", "json"];
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const kSettings = "pestroslov.settings";
  // The request's fields in the composer's order (binding.cpp), by their controls' ids: a
  // refusal names one by its place here.
  const kRequest = ["message", "size", "open", "close", "scheme", "stops", "limit", "unit",
    "markup", "element", "escape"];
  // The words the script writes, in the page's language (web/lang/page.js, run before this).
  let kTexts = PageLanguage.texts();
  performance.mark("pestroslov-script");
  let composer = null;
  let tables = null;
  let previewSeed = seedNow();
  let previewPending = false;
  // A message longer than this is held whole, apart from its field, as the window holds one:
  // the field shows its beginning and its length, and the line is composed on Make only.
  const kHeldPast = 4096;
  // The line's box and the preview show at most this much of a line (as the window's preview).
  const kShownLength = 65536;
  let held = null; // the long message, its line breaks spaces; null: the field holds it
  // The most of a line decoded at once: enough for kShownLength code units of it (three bytes
  // for a unit at most).
  const kDecodedMost = 3 * kShownLength + 4;
  // The whole line while its box shows a part of it: {bytes, text, length}, its text
  // decoded only when it is needed.
  let lineHeld = null;

  // As the window reseeds every Make: the milliseconds since midnight, UTC.
  function seedNow() {
    return Date.now() % 86400000;
  }

  // The message's line breaks become spaces, as the window's field and the command line
  // take them: a line break would end the chat line.
  function oneLine(text) {
    return text.replace(/\r\n|[\r\n\u2028\u2029]/g, " ");
  }

  function settings() {
    const markup = tables.markups[$("markup").selectedIndex];
    return {
      message: held ?? oneLine($("message").value),
      scheme: document.querySelector('input[name="scheme"]:checked').value,
      stops: stopValues(),
      markup: markup.name,
      element: $("element").value,
      escape: $("escape").value,
      open: $("open").value,
      close: $("close").value,
      size: $("size").value,
      // As typed: the composer's request reader alone says what is a number.
      limit: $("limit").value,
      unit: $("unit").value,
    };
  }

  // One line from the composer: {line, fit} or {error}. Every text goes in as UTF-8 bytes,
  // so a lone surrogate arrives as U+FFFD and nothing is joined with what follows it.
  // keep: a long line is kept whole in the composer (one at a time, for Make's box and the
  // clipboard) and only its beginning decoded.
  function compose(s, seed, keep = false) {
    // One request: each field as a 32-bit little-endian length and its UTF-8 bytes, in the
    // composer's order.
    const fields = [s.message, s.size, s.open, s.close, s.scheme, s.stops.join(","), s.limit,
      s.unit === "bytes" ? "bytes" : "utf16", s.markup, s.element, s.escape || "none"]
      .map((text) => encoder.encode(text));
    const size = fields.reduce((n, f) => n + 4 + f.length, 0);
    let at = 0;
    try {
      at = composer._malloc(size + 1);
      if (!at) throw new RangeError("memory");
      const view = new DataView(composer.HEAPU8.buffer, at, size);
      let p = 0;
      for (const bytes of fields) {
        view.setUint32(p, bytes.length, true);
        composer.HEAPU8.set(bytes, at + p + 4);
        p += 4 + bytes.length;
      }
      // Make's line takes the kept one's place: the composer may let that go first.
      const failed = composer._PestroslovCompose(at, size, seed >>> 0, keep ? 1 : 0);
      const result = composer._PestroslovResult() >>> 0;
      const length = composer._PestroslovResultSize() >>> 0;
      const bytes = composer.HEAPU8.subarray(result, result + length);
      // A long line stays in the composer's memory, only its beginning decoded, for the box
      // and the preview: decoding or copying tens of megabytes costs seconds on a slow
      // machine, and the clipboard takes the bytes.
      const big = keep && !failed && length > kDecodedMost;
      const text = decoder.decode(big ? bytes.subarray(0, charStart(bytes, kDecodedMost)) : bytes);
      const whole = big ? {
        length: composer._PestroslovResultUtf16Length() >>> 0,
        at: composer._PestroslovKeep() >>> 0,
        size: length,
        text: null,
      } : null;
      composer._PestroslovRelease();
      // The limit as the reader read it (-1: refused), so the page shows no other reading.
      const limit = composer._PestroslovLimit();
      if (failed) {
        // The refusal typed (binding.cpp), worded here in the page's language.
        const fault = JSON.parse(text);
        return {
          error: faultText(fault), fault, limit,
          field: kRequest[composer._PestroslovErrorField()] ?? null,
          stop: composer._PestroslovErrorNumber() >>> 0,
        };
      }
      return {
        line: text, // the whole line, or the beginning of the whole
        whole,
        length: whole ? whole.length : text.length, // in UTF-16
        limit,
        bytes: length, // the line's length in UTF-8, as the composer wrote it
        fit: {
          characters: composer._PestroslovFitCharacters() >>> 0,
          elements: composer._PestroslovFitElements() >>> 0,
          length: composer._PestroslovFitLength() >>> 0,
        },
      };
    } catch (e) {
      const fault = e instanceof RangeError ? { fault: "memory" } : { fault: "other", text: String(e) };
      return { error: faultText(fault), fault };
    } finally {
      if (at) composer._free(at);
    }
  }

  // A refusal in words: {fault, field (its place in the request), text, number} for a field's,
  // {fault: "tooLong", needed, unit, max} for a line the limit cannot hold.
  function faultText(f) {
    switch (f.fault) {
      case "request": return kTexts.notRead;
      case "memory": return kTexts.noMemory;
      case "other": return kTexts.notMade(f.text);
      case "tooLong": return kTexts.tooLong(f.needed, f.unit === "bytes", f.max);
      default: return kTexts.fault({ ...f, field: kRequest[f.field] ?? null }, tables);
    }
  }

  // --- own colours ---------------------------------------------------------------------

  function stopValues() {
    return [...$("stops").querySelectorAll("input[type=text]")].map((i) => i.value.trim());
  }

  function hexOf(text) {
    const m = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(text.trim());
    if (!m) return null;
    const h = m[1].length === 3 ? [...m[1]].map((d) => d + d).join("") : m[1];
    return "#" + h.toLowerCase();
  }

  function addStop(value) {
    const list = $("stops");
    const li = document.createElement("li");
    const picker = document.createElement("input");
    picker.type = "color";
    const text = document.createElement("input");
    text.type = "text";
    text.spellcheck = false;
    text.value = value;
    const remove = document.createElement("button");
    remove.type = "button";
    remove.textContent = kTexts.removeStop;
    picker.value = hexOf(value) || "#000000";
    picker.addEventListener("input", () => {
      text.value = picker.value.toUpperCase();
      changed();
    });
    text.addEventListener("input", () => {
      const hex = hexOf(text.value);
      if (hex) picker.value = hex;
      changed();
    });
    remove.addEventListener("click", () => {
      if (list.children.length <= tables.minStops) return;
      const next = li.nextElementSibling || li.previousElementSibling;
      li.remove();
      renumberStops();
      next?.querySelector("input[type=text]").focus();
      changed();
    });
    li.append(picker, text, remove);
    list.append(li);
    renumberStops();
  }

  function renumberStops() {
    const items = [...$("stops").children];
    items.forEach((li, i) => {
      const [picker, text, remove] = li.children;
      picker.setAttribute("aria-label", kTexts.stopPicker(i + 1));
      picker.title = kTexts.stopPickerHint;
      text.setAttribute("aria-label", kTexts.stopText(i + 1));
      text.title = kTexts.stopTextHint;
      remove.setAttribute("aria-label", kTexts.removeStopName(i + 1));
      remove.disabled = items.length <= tables.minStops;
    });
    $("add-stop").disabled = items.length >= tables.maxStops;
  }

  function drawStrip() {
    const colours = stopValues().map(hexOf);
    $("strip").style.background = colours.every(Boolean)
      ? `linear-gradient(to right, ${colours.join(", ")})`
      : "none";
  }

  // --- the form --------------------------------------------------------------------------

  function markupInfo() {
    return tables.markups[$("markup").selectedIndex];
  }

  // The fields that mean something in the chosen scheme and markup.
  function showFields() {
    const scheme = document.querySelector('input[name="scheme"]:checked').value;
    const info = markupInfo();
    $("own").hidden = scheme !== "own";
    $("element-field").hidden = info.name !== "template";
    $("escape-field").hidden = info.name !== "template";
    for (const id of ["size", "size-up", "size-down"]) $(id).disabled = !info.hasSize;
    const escapes = info.escapedTags ? kTexts.escapedTags : "";
    $("open").title = kTexts.openHint + escapes;
    $("close").title = kTexts.closeHint + escapes;
    $("make").title = kTexts.makeHint(info);
  }

  function save() {
    try {
      const s = settings();
      delete s.message;
      s.dark = $("dark").checked;
      localStorage.setItem(kSettings, JSON.stringify(s));
    } catch {
      // Storage refused (a private window, a full quota): the page works without it.
    }
  }

  function restore() {
    let s = null;
    try {
      s = JSON.parse(localStorage.getItem(kSettings) || "null");
    } catch {
      s = null;
    }
    const stops = Array.isArray(s?.stops) && s.stops.length >= tables.minStops &&
      s.stops.length <= tables.maxStops ? s.stops : ["#FF0000", "#0000FF"];
    for (const stop of stops) addStop(String(stop));
    if (!s || typeof s !== "object") return;
    const radio = document.querySelector(`input[name="scheme"][value="${CSS.escape(String(s.scheme))}"]`);
    if (radio) radio.checked = true;
    const markup = tables.markups.findIndex((r) => r.name === s.markup);
    if (markup >= 0) $("markup").selectedIndex = markup;
    for (const id of ["element", "open", "close", "size", "limit"])
      if (typeof s[id] === "string") $(id).value = s[id];
    if (s.unit === "utf16" || s.unit === "bytes") $("unit").value = s.unit;
    if (kEscapes.includes(s.escape)) $("escape").value = s.escape;
    $("dark").checked = s.dark === true;
  }

  function build() {
    const box = $("schemes");
    for (const row of tables.schemes) {
      const label = document.createElement("label");
      const radio = document.createElement("input");
      radio.type = "radio";
      radio.name = "scheme";
      radio.value = row.name;
      label.title = kTexts.schemeHints[row.name] || row.caption;
      label.append(radio, " " + kTexts.schemeCaption(row));
      box.append(label);
    }
    box.querySelector("input").checked = true;
    for (const row of tables.markups) {
      const option = document.createElement("option");
      option.value = row.name;
      option.textContent = kTexts.markupDescription(row);
      $("markup").append(option);
    }
  }

  // --- the line, its preview and its counts ------------------------------------------------

  // Control characters (IRC's and a terminal's codes) shown as escapes: they do not print.
  function visible(text) {
    return text.replace(/[\x00-\x08\x0b-\x1f\x7f]/g,
      (c) => "\\x" + c.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0"));
  }

  // The preview's document, and whether the frame is still to load it. Any other load (a
  // refresh or a link that got past the frame's sandbox and the page's policy, which leave it
  // an error page at most) puts the line back.
  let frameDocument = "";
  let frameLoading = false;

  function showInFrame(html) {
    frameDocument = html;
    frameLoading = true;
    $("frame").srcdoc = html;
  }

  function frameLoaded() {
    if (frameLoading) {
      frameLoading = false;
    } else if (frameDocument) {
      frameLoading = true;
      // Set anew, since the attribute still holds it: the same text reloads.
      $("frame").removeAttribute("srcdoc");
      $("frame").srcdoc = frameDocument;
    }
  }

  // Any other markup read as its target shows it by the window's own readers, compiled into
  // the composer's module (src/readers): runs of text with their colours and styles, of the
  // line's first kShownLength units, and the characters a reader sees in all of it. Null
  // where the module could not read it: the line is then shown as text.
  function readLine(line, markup, shown = kShownLength) {
    const bytes = encoder.encode(line);
    let at = 0;
    try {
      at = composer._malloc(bytes.length + 1);
      if (!at) return null;
      composer.HEAPU8.set(bytes, at);
      const result = composer._PestroslovRead(markup, at, bytes.length, shown) >>> 0;
      const length = composer._PestroslovReadSize() >>> 0;
      const text = decoder.decode(composer.HEAPU8.subarray(result, result + length));
      composer._PestroslovRelease();
      return length ? JSON.parse(text) : null;
    } catch {
      return null;
    } finally {
      if (at) composer._free(at);
    }
  }

  // The text a browser shows of an HTML line, as the window reads it: the browser's own parser
  // (an inert document: nothing in it runs or loads), white space collapsed, none at a line's
  // break or a block's edge, nothing of what a chat page does not show.
  const kHiddenTags = new Set(["HEAD", "TITLE", "SCRIPT", "STYLE", "TEMPLATE", "NOSCRIPT", "NOEMBED",
    "NOFRAMES", "IFRAME", "svg"]);
  const kBlockTags = new Set(["ADDRESS", "ARTICLE", "ASIDE", "BLOCKQUOTE", "CAPTION", "CENTER", "DD",
    "DETAILS", "DIV", "DL", "DT", "FIELDSET", "FIGCAPTION", "FIGURE", "FOOTER", "FORM", "H1", "H2", "H3",
    "H4", "H5", "H6", "HEADER", "HR", "LI", "MAIN", "MENU", "NAV", "OL", "P", "PRE", "SECTION", "SUMMARY",
    "TABLE", "TR", "UL", "BR"]);
  function shownText(html) {
    const body = new DOMParser().parseFromString(html, "text/html").body;
    let text = "";
    let afterSpace = true; // a space here would be swallowed
    let spacePending = false;
    const edge = () => {
      spacePending = false;
      afterSpace = true;
    };
    const walk = (node) => {
      for (let child = node.firstChild; child; child = child.nextSibling) {
        if (child.nodeType === Node.TEXT_NODE) {
          for (const c of child.data) {
            if (" \t\n\f\r".includes(c)) {
              spacePending ||= !afterSpace;
              afterSpace = true;
            } else {
              if (spacePending) text += " ";
              spacePending = afterSpace = false;
              text += c;
            }
          }
        } else if (child.nodeType === Node.ELEMENT_NODE && !kHiddenTags.has(child.tagName) &&
                   !child.hasAttribute("hidden")) {
          const block = kBlockTags.has(child.tagName);
          if (block) edge();
          walk(child);
          if (block) edge();
        }
      }
    };
    if (body) walk(body);
    return text;
  }

  // The runs as the window draws them: their colour (or the chat's own), background,
  // weight, slant, lines, a terminal's font and a forum's size.
  function showRuns(box, reading) {
    const spans = document.createDocumentFragment();
    for (const [text, colour, background, styles, pixels] of reading.runs) {
      const span = document.createElement("span");
      span.textContent = text;
      if (colour) span.style.color = colour;
      if (background) span.style.backgroundColor = background;
      if (styles.includes("b")) span.style.fontWeight = "bold";
      if (styles.includes("i")) span.style.fontStyle = "italic";
      const lines = [styles.includes("u") && "underline", styles.includes("s") && "line-through"];
      if (lines.some(Boolean)) span.style.textDecorationLine = lines.filter(Boolean).join(" ");
      if (styles.includes("m")) span.style.fontFamily = "monospace";
      if (pixels) span.style.fontSize = `${pixels}px`;
      spans.append(span);
    }
    box.replaceChildren(spans);
  }

  // "Видно знаков", as the window counts it: the characters the line shows, read by the
  // markup's reader or, in HTML, in the text a browser shows, by the composer's own rules. Of a
  // kept long line (its beginning alone decoded), the message's characters.
  function visibleCount(result, info, whole, reading) {
    if (result.whole || result.error) return result.fit?.characters ?? 0;
    if (reading) return reading.visible;
    if (!info.readsAsHtml) return result.fit?.characters ?? 0;
    const html = tables.markups.findIndex((r) => r.readsAsHtml);
    return readLine(shownText(whole), html, 0)?.visible ?? result.fit?.characters ?? 0;
  }

  function preview(result, s) {
    const info = tables.markups.find((r) => r.name === s.markup);
    const dark = $("dark").checked;
    $("preview-error").textContent = result.error || "";
    // The error beside "Есть!" stands for the status while it lasts.
    $("status").hidden = Boolean(result.error);
    const whole = result.line ?? ""; // a kept long line's beginning only
    const line = shownPart(whole, info.readsAsHtml);
    const length = result.length ?? 0; // the whole line's, in UTF-16
    $("preview-note").textContent = line.length < length ? kTexts.shownPart(line.length, length) : "";
    $("frame").hidden = !info.readsAsHtml;
    $("text-preview").hidden = info.readsAsHtml;
    $("frame").closest(".preview").classList.toggle("dark", dark);
    if (info.readsAsHtml) {
      // Rendered by the browser as a chat would, in a frame with no scripts and, by its
      // policy, nothing fetched: a typed <img onerror> stays a picture that never loads.
      showInFrame('<!doctype html><html><head><meta charset="utf-8">' +
        '<meta http-equiv="Content-Security-Policy" content="default-src \'none\'; style-src \'unsafe-inline\'">' +
        `<style>body{margin:8px;font:16px/1.4 sans-serif;background:${dark ? "#1e1f22" : "#ffffff"};` +
        `color:${dark ? "#dcddde" : "#000000"};overflow-wrap:anywhere}` +
        "a,area,form,input,button,select,textarea,label,summary{pointer-events:none}</style></head><body>" +
        line + "</body></html>");
    }
    // The reader cuts at kShownLength itself, where a run ends.
    const reading = info.readsAsHtml ? null : readLine(whole, tables.markups.indexOf(info));
    if (reading) showRuns($("text-preview"), reading);
    else if (!info.readsAsHtml) $("text-preview").textContent = visible(line);
    // Counted here only for an error's empty line; encoding megabytes again would cost more
    // than composing them.
    const bytes = result.bytes ?? 0;
    $("count-utf16").textContent = kTexts.count(length);
    $("count-bytes").textContent = kTexts.count(bytes);
    // As the window counts a markup's line: the characters its reader shows (of a kept long
    // line, whose beginning alone is read here, the message's characters).
    $("count-chars").textContent = kTexts.count(visibleCount(result, info, whole, reading));
    $("count-elements").textContent = kTexts.count(result.fit?.elements ?? 0);
    markFault(result);
    const limit = result.limit ?? -1;
    const limitBox = $("count-limit");
    if (limit < 0 || !limit || result.error) {
      limitBox.textContent = limit < 0 ? kTexts.limitNotNumber
        : !limit ? kTexts.limitNone : result.field ? String(limit) : kTexts.limitOver(limit);
      limitBox.classList.toggle("over", limit < 0 || Boolean(limit && result.error && !result.field));
    } else {
      const used = s.unit === "bytes" ? bytes : length;
      limitBox.textContent = kTexts.limitFits(limit, used);
      limitBox.classList.remove("over");
    }
  }

  // Where the character at `at` (or the last before it) starts, in UTF-8 bytes.
  function charStart(bytes, at) {
    let end = Math.min(at, bytes.length);
    while (end > 0 && end < bytes.length && (bytes[end] & 0xc0) === 0x80) end--;
    return end;
  }

  // A kept line's bytes, read where the composer keeps them (its memory may have grown since).
  function keptBytes(line) {
    return composer.HEAPU8.subarray(line.at, line.at + line.size);
  }

  function wholeText(line) {
    return line.text ??= decoder.decode(keptBytes(line));
  }

  // The box no longer stands for a long line: the composer's copy let go.
  function dropLine() {
    if (lineHeld?.at !== undefined) composer._PestroslovDropKept();
    lineHeld = null;
  }

  // At most kShownLength of a line, cut between two characters; in HTML after a tag's end, so
  // that no tag is left open in its middle.
  function shownPart(line, html) {
    if (line.length <= kShownLength) return line;
    let end = kShownLength;
    if (html) {
      const tagEnd = line.lastIndexOf(">", end - 1);
      if (tagEnd > 0) end = tagEnd + 1;
    }
    const unit = line.charCodeAt(end - 1);
    if (unit >= 0xd800 && unit <= 0xdbff) end--;
    return line.slice(0, end);
  }

  // The line into its box: a long one as its beginning and its length, the whole kept for
  // the clipboard (Make, "Буфер" and the box's own Ctrl+C and Ctrl+X).
  function showLine(result) {
    // A new kept line has taken the old one's place in the composer already.
    if (lineHeld?.at !== undefined && !result.whole) composer._PestroslovDropKept();
    if (result.length <= kShownLength) {
      lineHeld = null;
      $("line").value = result.line;
    } else {
      lineHeld = result.whole ?? { text: result.line, length: result.length };
      $("line").value = shownPart(result.line, false) + kTexts.longLine(result.length);
    }
  }

  // What the box stands for: the whole line while it shows a part of it unchanged.
  function boxLine() {
    return lineHeld ?? $("line").value;
  }

  // A line onto the clipboard: a text, or a long line's bytes as they are where the browser
  // takes them.
  async function toClipboard(line) {
    if (!navigator.clipboard?.writeText) throw new Error("no clipboard");
    if (typeof line === "string") return navigator.clipboard.writeText(line);
    if (line.at !== undefined && typeof ClipboardItem === "function" && navigator.clipboard.write) {
      return navigator.clipboard.write(
        [new ClipboardItem({ "text/plain": new Blob([keptBytes(line)], { type: "text/plain" }) })]);
    }
    return navigator.clipboard.writeText(wholeText(line));
  }

  // --- the long message, held as one block ----------------------------------------------------

  function summary(text) {
    let head = Math.min(text.length, 40);
    const unit = text.charCodeAt(head - 1);
    if (head > 0 && unit >= 0xd800 && unit <= 0xdbff) head--;
    return text.slice(0, head) + kTexts.longMessage(text.length);
  }

  function hold(text) {
    held = oneLine(text);
    $("message").value = summary(held);
  }

  // The held message replaced by `text` (a typed character, a paste, nothing), in the field.
  function release(text) {
    // A long one never enters the field: its caret alone would lay it all out.
    if (text.length > kHeldPast) {
      hold(text);
      return;
    }
    held = null;
    $("message").value = text;
    $("message").setSelectionRange(text.length, text.length);
  }

  function watchMessage() {
    const field = $("message");
    // A paste that makes the message long never reaches the field: laying out a megabyte
    // would take seconds at every key.
    field.addEventListener("paste", (e) => {
      const text = e.clipboardData?.getData("text/plain");
      if (text === undefined) return;
      const before = held === null ? field.value.slice(0, field.selectionStart) : "";
      const after = held === null ? field.value.slice(field.selectionEnd) : "";
      if (held === null && before.length + text.length + after.length <= kHeldPast) return;
      e.preventDefault();
      release(before + text + after);
      changed();
    });
    // A held message is one block: any typing or deleting replaces it whole.
    field.addEventListener("beforeinput", (e) => {
      if (held === null || e.inputType === "insertLineBreak") return;
      e.preventDefault();
      const text = e.inputType.startsWith("insert") ? (e.data ?? e.dataTransfer?.getData("text/plain") ?? "") : "";
      release(text);
      changed();
    });
    for (const type of ["copy", "cut"]) {
      field.addEventListener(type, (e) => {
        if (held === null) return;
        e.preventDefault();
        e.clipboardData.setData("text/plain", held);
        if (type === "cut") {
          release("");
          changed();
        }
      });
      // The line's box: its Ctrl+C or Ctrl+X takes the whole line while the box shows a part.
      $("line").addEventListener(type, (e) => {
        if (lineHeld === null) return;
        e.preventDefault();
        e.clipboardData.setData("text/plain", wholeText(lineHeld));
        if (type === "cut") {
          dropLine();
          $("line").value = "";
        }
      });
    }
    $("line").addEventListener("input", dropLine);
  }

  // Whatever set the field's text (a script, a drop) and left it long: held from now on; a
  // text set in place of the held one's summary: the field's again.
  function messageChanged() {
    const field = $("message");
    if (held !== null && field.value !== summary(held)) held = null;
    if (held === null && field.value.length > kHeldPast) hold(field.value);
  }

  // The field a refusal is about, marked for the eye and for screen readers; the others not.
  function markFault(result) {
    for (const id of kRequest) {
      const el = $(id);
      if (el && id !== "stops") el.setAttribute("aria-invalid", String(result.field === id));
    }
    const stops = [...$("stops").querySelectorAll("input[type=text]")];
    stops.forEach((input, i) => {
      const bad = result.field === "stops" && (result.stop === i + 1 || !result.stop);
      input.setAttribute("aria-invalid", String(bad));
      input.closest("li").classList.toggle("bad", bad);
    });
  }

  function refresh() {
    // A long message is composed on Make only.
    $("preview-note").textContent = held !== null ? kTexts.composedOnMake : "";
    if (held !== null || previewPending) return;
    previewPending = true;
    requestAnimationFrame(() => {
      previewPending = false;
      // Held since it was asked for (a long paste in the same frame): composed on Make only.
      if (held !== null) return;
      const s = settings();
      preview(compose(s, previewSeed), s);
    });
  }

  function changed() {
    showFields();
    drawStrip();
    save();
    refresh();
  }

  // What the status says, as words made anew in another language: a text or a function.
  let said = null;
  function say(words, bad) {
    said = [words, bad];
    $("status").textContent = typeof words === "function" ? words() : words;
    $("status").classList.toggle("bad", Boolean(bad));
  }

  // The page in another language, chosen by its switch: every text shown said anew (the
  // message, the settings and the line as they are).
  function relabel() {
    kTexts = PageLanguage.texts();
    PageLanguage.apply();
    if (held !== null) $("message").value = summary(held);
    $("hint").textContent = "";
    if (said) say(...said);
    if (!tables) return;
    const labels = $("schemes").querySelectorAll("label");
    tables.schemes.forEach((row, i) => {
      labels[i].title = kTexts.schemeHints[row.name] || row.caption;
      labels[i].lastChild.textContent = " " + kTexts.schemeCaption(row);
    });
    [...$("markup").options].forEach((option, i) => {
      option.textContent = kTexts.markupDescription(tables.markups[i]);
    });
    for (const li of $("stops").children) li.lastElementChild.textContent = kTexts.removeStop;
    renumberStops();
    showFields();
    refresh();
  }

  // The line onto the clipboard; where the browser refuses, it stays selected in its box
  // for the user's own Ctrl+C.
  async function copy(line, shared) {
    try {
      await toClipboard(line);
      say(() => kTexts.copied + (shared?.() ?? ""));
    } catch {
      $("line").focus();
      $("line").select();
      say(() => kTexts.noClipboard + (shared?.() ?? ""), true);
    }
  }

  async function make(event) {
    event.preventDefault();
    try {
      await makeLine();
    } finally {
      // Each press answered, made or refused: what a test or a script waits for.
      document.documentElement.dataset.made = String(Number(document.documentElement.dataset.made || 0) + 1);
    }
  }

  async function makeLine() {
    const s = settings();
    // As in the window: once a line is made, an empty message (a second press, say) keeps the
    // box and the clipboard as they are.
    if (!s.message && boxLine()) {
      say(() => kTexts.nothingToRemake, true);
      return;
    }
    previewSeed = seedNow();
    // The composer's share of a Make, apart from showing the line: for make bench.
    const start = performance.now();
    const result = compose(s, previewSeed, true);
    performance.measure("pestroslov-compose", { start });
    if (result.error) {
      // Only memory refuses a line once the composer has let the kept one go: the box then
      // stands for nothing it could still copy.
      if (lineHeld?.at !== undefined && !(composer._PestroslovKeptSize() >>> 0)) {
        lineHeld = null;
        $("line").value = "";
      }
      preview(result, s);
      // Nothing is lost: the message, the settings and the last line stay as they were.
      say(() => faultText(result.fault), true);
      return;
    }
    showLine(result);
    // The line first, in its box and on the clipboard; the preview renders it a frame later.
    requestAnimationFrame(() => preview(result, s));
    // The random colours' seed, kept so the same line can be made again from the command
    // line (pestroslov-cli --seed).
    $("line").dataset.seed = String(previewSeed);
    const { characters, elements } = result.fit;
    const shared = elements < characters ? () => kTexts.shared(characters, elements) : null;
    // The message emptied for the next one, as in the window; the preview keeps the line.
    held = null;
    $("message").value = "";
    $("message").focus();
    // A long line's megabytes go to the clipboard once the page has painted.
    if (result.whole) {
      await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      // The box was changed meanwhile: the user has moved on from this line.
      if (lineHeld !== result.whole) return;
    }
    await copy(result.whole ?? result.line, shared);
  }

  // The size's spinner: 1 to 9, from what the field holds (3 where it holds no number).
  function stepSize(by) {
    const field = $("size");
    if (field.disabled) return;
    const now = /^\s*\d+\s*$/.test(field.value) ? Number(field.value) : 3;
    field.value = String(Math.min(9, Math.max(1, now + by)));
    changed();
  }

  // "Буфер": the line's box cut to the clipboard, as the window's; where the browser refuses,
  // the box stays selected for the user's own Ctrl+X.
  async function cutLine() {
    const box = $("line");
    try {
      if (!navigator.clipboard?.writeText) throw new Error("no clipboard");
      await toClipboard(boxLine());
      box.focus();
      box.select();
      // Through the box's own editing, so that Ctrl+Z in it brings the line back.
      dropLine();
      if (!document.execCommand?.("delete")) box.value = "";
      say(() => kTexts.cut);
    } catch {
      box.focus();
      box.select();
      say(() => kTexts.noClipboardCut, true);
    }
  }

  function about() {
    const box = $("line");
    box.focus();
    box.select();
    dropLine();
    const text = kTexts.about.join("\n");
    if (!document.execCommand?.("insertText", false, text)) box.value = text;
  }

  function start(module) {
    composer = module;
    tables = JSON.parse(composer.UTF8ToString(composer._PestroslovTables()));
    build();
    restore();
    $("markup").addEventListener("change", () => {
      // Each markup has its own bold: its default tags come with it.
      const info = markupInfo();
      $("open").value = info.open;
      $("close").value = info.close;
      changed();
    });
    $("form").addEventListener("input", (e) => {
      if (e.target.id === "message") messageChanged();
      if (e.target.id !== "markup") changed();
    });
    watchMessage();
    $("dark").addEventListener("change", changed);
    $("add-stop").addEventListener("click", () => {
      if ($("stops").children.length >= tables.maxStops) return;
      const last = stopValues().at(-1) || "#000000";
      addStop(last);
      $("stops").lastElementChild.querySelector("input[type=text]").focus();
      changed();
    });
    $("form").addEventListener("submit", make);
    $("frame").addEventListener("load", frameLoaded);
    // The message is one line, as in the window: Enter makes it (the page's habit, said in the
    // field's hint), and a pasted text keeps its line breaks only until they become spaces. A
    // text box rather than a one-line field, which would drop them and join the words. Enter
    // in any other field runs nothing, as in the window: no implicit submission.
    $("form").addEventListener("keydown", (e) => {
      if (e.key !== "Enter" || e.isComposing) return;
      if (e.target.id === "message") {
        e.preventDefault();
        $("form").requestSubmit();
      } else if (e.target instanceof HTMLInputElement) {
        e.preventDefault();
      }
    });
    $("size").addEventListener("keydown", (e) => {
      if (e.key === "ArrowUp" || e.key === "ArrowDown") {
        e.preventDefault();
        stepSize(e.key === "ArrowUp" ? 1 : -1);
      }
    });
    $("size-up").addEventListener("click", () => stepSize(1));
    $("size-down").addEventListener("click", () => stepSize(-1));
    $("cut").addEventListener("click", cutLine);
    $("about").addEventListener("click", about);
    showFields();
    drawStrip();
    refresh();
    $("make").disabled = false;
    say(() => kTexts.ready);
    // The greeting selected and focused, as the window starts: typing replaces it.
    $("message").focus();
    $("message").select();
    performance.mark("pestroslov-ready");
    document.documentElement.dataset.ready = "1";
  }

  function fromBase64(text) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text.trim());
    const chars = atob(text.trim());
    const bytes = new Uint8Array(chars.length);
    for (let i = 0; i < chars.length; i++) bytes[i] = chars.charCodeAt(i);
    return bytes;
  }

  // The language switch: every language with a catalogue, by its own name; the choice kept.
  for (const { code, name } of PageLanguage.languages()) {
    const option = new Option(name, code);
    option.lang = code;
    $("language").append(option);
  }
  $("language").value = PageLanguage.language;
  $("language").addEventListener("change", () => {
    PageLanguage.use($("language").value, true);
    relabel();
  });

  // The focused control's hint in a line under the form, as the window's status bar shows the
  // hint of the control under the pointer: a touch screen shows no tooltip.
  document.addEventListener("focusin", (event) => {
    $("hint").textContent = event.target.closest?.("[title]")?.title ?? "";
  });
  document.addEventListener("focusout", (event) => {
    if (!event.relatedTarget) $("hint").textContent = "";
  });

  // Loading ends in a working page or in words: the module's errors (a broken file, a policy
  // the browser does not know) shown, not swallowed, and what the browser lacks said before
  // anything is tried.
  const failed = (e) => {
    say(() => kTexts.notLoaded(e), true);
    document.documentElement.dataset.ready = "failed";
  };
  // The one-file page carries the wasm, gzipped, in a data block; the hosted page has none,
  // and the module fetches pestroslov.wasm beside its script (emscripten's loader reads it
  // whole where the browser cannot compile as it streams).
  const inline = document.getElementById("wasm");
  const lacking = typeof WebAssembly !== "object" ? "WebAssembly"
    : inline && typeof DecompressionStream !== "function" ? "DecompressionStream" : null;
  if (lacking) {
    say(() => kTexts.lacks(lacking), true);
    document.documentElement.dataset.ready = "failed";
    return;
  }
  try {
    const options = inline ? {
      instantiateWasm(imports, done) {
        // Unpacked by the browser and compiled as it streams in, or once read whole where
        // the browser has no instantiateStreaming.
        const packed = new Blob([fromBase64(inline.textContent)]).stream();
        const wasm = new Response(packed.pipeThrough(new DecompressionStream("gzip")),
          { headers: { "content-type": "application/wasm" } });
        const made = typeof WebAssembly.instantiateStreaming === "function"
          ? WebAssembly.instantiateStreaming(wasm, imports)
          : wasm.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
        made.then((r) => done(r.instance), failed);
        return {};
      },
    } : {};
    PestroslovModule(options).then(start, failed);
  } catch (e) {
    failed(e);
  }
})();
