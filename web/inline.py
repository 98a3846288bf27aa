#!/usr/bin/env python3
"""Writes the page: page.html with its stylesheet, its script and the composer's module put
inside. With --wasm, the one file that opens from disk: the module's wasm rides in a data
block, gzipped and in base64, which the browser reads and unpacks natively far sooner than it
parses a script of the same size. Without, the page for a web host: pestroslov.js and .wasm
beside it."""
import argparse
import base64
import hashlib
import gzip
import json
import pathlib
import re
import xml.etree.ElementTree as ET

parser = argparse.ArgumentParser()
parser.add_argument("--source", required=True, type=pathlib.Path)
parser.add_argument("--module", required=True, type=pathlib.Path)
parser.add_argument("--wasm", type=pathlib.Path)
parser.add_argument("--catalogues", required=True, type=pathlib.Path)
parser.add_argument("--out", required=True, type=pathlib.Path)
args = parser.parse_args()


def script(text):
    # Text in a <script> ends at the first "</script"; in JavaScript "<\/" reads the same.
    return text.replace("</script", "<\\/script")


def digest(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii") + "'"


# The contexts of the catalogues the page shows: its own texts, and the window's words for the
# composer's faults and the markups.
kContexts = ("page", "Faults", "Markups")


def catalogues(folder):
    """Every translations/pestroslov_xx.ts as {xx: {context: {source: translation or forms}}},
    the finished translations only (an unfinished one shows its Russian source)."""
    found = {}
    for ts in sorted(folder.glob("pestroslov_*.ts")):
        language = ts.stem.removeprefix("pestroslov_")
        table = {}
        for context in ET.parse(ts).getroot().iter("context"):
            name = context.findtext("name")
            if name not in kContexts:
                continue
            texts = table.setdefault(name, {})
            for message in context.iter("message"):
                translation = message.find("translation")
                if translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete"):
                    continue
                forms = [f.text or "" for f in translation.iter("numerusform")]
                texts[message.findtext("source")] = forms if message.get("numerus") == "yes" else (translation.text or "")
        found[language] = table
    return found


words_table = catalogues(args.catalogues)
words = script((args.source / "lang" / "page.js").read_text(encoding="utf-8"))
# The faults' words the page takes from the window's catalogue (not read by lupdate from the
# page): each must be there, or the page would show the Russian in another language.
for source in re.findall(r'faultWords\("((?:[^"\\]|\\.)*)"\)', words):
    text = json.loads('"' + source + '"')
    for language, table in words_table.items():
        if language != "ru" and text not in table.get("Faults", {}):
            raise SystemExit(f"inline.py: pestroslov_{language}.ts has no Faults text {text!r}")
if words.count("/*CATALOGUES*/{}") != 1:
    raise SystemExit("inline.py: lang/page.js must hold /*CATALOGUES*/{} once")
words = words.replace("/*CATALOGUES*/{}", json.dumps(words_table, ensure_ascii=False, sort_keys=True))

html = (args.source / "page.html").read_text(encoding="utf-8")
# Each text page.html asks for by its data-t, data-t-title or data-t-aria-label is one of
# lang/page.js's static texts: a missing one would show as "undefined".
for key in sorted(set(re.findall(r'\sdata-t(?:-title|-aria-label)?="([^"]+)"', html))):
    if f'"{key}": ' not in words:
        raise SystemExit(f"inline.py: lang/page.js has no static text {key!r} that page.html asks for")
css = (args.source / "page.css").read_text(encoding="utf-8")
js = script((args.source / "page.js").read_text(encoding="utf-8"))
# The page's policy: its own scripts by their hashes, wasm compiled, inline styles (the page's
# and a line's style attributes in the preview), pictures only from data: URLs; no frame, form,
# base or connection anywhere (the hosted page fetches its module and wasm beside it). The
# preview's frame inherits it: a line there fetches nothing and cannot be navigated away.
scripts = [digest(words), digest(js)]
if args.wasm:
    # mtime=0: the same page from the same wasm, byte for byte.
    wasm = base64.b64encode(gzip.compress(args.wasm.read_bytes(), 9, mtime=0)).decode("ascii")
    loader = script(args.module.read_text(encoding="utf-8"))
    scripts.append(digest(loader))
    module = ('<script type="application/gzip" id="wasm">' + wasm + "</script>\n"
              "<script>" + loader + "</script>")
    fetched = ""
else:
    module = '<script src="pestroslov.js"></script>'
    scripts.append("'self'")
    fetched = " connect-src 'self';"
policy = ("default-src 'none'; script-src " + " ".join(scripts) + " 'wasm-unsafe-eval';"
          " style-src 'unsafe-inline'; img-src data:;" + fetched +
          " base-uri 'none'; form-action 'none'")
for mark, text in (("/*POLICY*/", policy), ("/*STYLE*/", css), ("/*WORDS*/", words),
                   ("<!--MODULE-->", module), ("/*SCRIPT*/", js)):
    if html.count(mark) != 1:
        raise SystemExit(f"inline.py: page.html must hold {mark} once")
    html = html.replace(mark, text)
args.out.parent.mkdir(parents=True, exist_ok=True)
args.out.write_text(html, encoding="utf-8")
