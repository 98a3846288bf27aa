#!/usr/bin/env python3
"""Writes the page: page.html with its stylesheet, its script and the composer's module put
inside. With --wasm, the one file that opens from disk: the module's wasm rides in a data
block, gzipped and in base64, which the browser reads and unpacks natively far sooner than it
parses a script of the same size. Without, the page for a web host: pestroslov.js and .wasm
beside it."""
import argparse
import base64
import gzip
import pathlib

parser = argparse.ArgumentParser()
parser.add_argument("--source", required=True, type=pathlib.Path)
parser.add_argument("--module", required=True, type=pathlib.Path)
parser.add_argument("--wasm", type=pathlib.Path)
parser.add_argument("--out", required=True, type=pathlib.Path)
args = parser.parse_args()


def script(text):
    # Text in a <script> ends at the first "</script"; in JavaScript "<\/" reads the same.
    return text.replace("</script", "<\\/script")


html = (args.source / "page.html").read_text(encoding="utf-8")
css = (args.source / "page.css").read_text(encoding="utf-8")
js = (args.source / "page.js").read_text(encoding="utf-8")
if args.wasm:
    # mtime=0: the same page from the same wasm, byte for byte.
    wasm = base64.b64encode(gzip.compress(args.wasm.read_bytes(), 9, mtime=0)).decode("ascii")
    module = ('<script type="application/gzip" id="wasm">' + wasm + "</script>\n"
              "<script>" + script(args.module.read_text(encoding="utf-8")) + "</script>")
else:
    module = '<script src="pestroslov.js"></script>'
for mark, text in (("/*STYLE*/", css), ("<!--MODULE-->", module), ("/*SCRIPT*/", script(js))):
    if html.count(mark) != 1:
        raise SystemExit(f"inline.py: page.html must hold {mark} once")
    html = html.replace(mark, text)
args.out.parent.mkdir(parents=True, exist_ok=True)
args.out.write_text(html, encoding="utf-8")
