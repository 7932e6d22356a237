#!/usr/bin/env python3
"""Checks a folder of HTML pages as a browser would follow it from file://.

    site_links.py SITE [SOURCES]

Every href and src of every page, and every address of the search index (search-index.js),
must lead to a file inside SITE, and its fragment to an id on that page; no address may leave
the folder (a scheme, an absolute path, a climb out of SITE), and no page, style sheet or script
may load anything from outside (url(, @import, @font-face, http). With SOURCES (the folder of
the program files), each page named after a program file (X.PRG.html) must show every line of
X.PRG under the id of its own line number, and no other line: the text of id="L<n>" with its
tags taken away is line n with its tabs made blanks to the next stop of 8. Prints what is wrong;
exits 1 if anything is.
"""

import html.parser
import json
import os
import re
import sys
import urllib.parse


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = set()
        self.links = []  # (attribute, value)
        self.lines = {}  # line id -> text
        self._line = None  # the L<n> span being read, and its depth
        self._depth = 0

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            if attrs["id"] in self.ids:
                self.links.append(("duplicate id", attrs["id"]))
            self.ids.add(attrs["id"])
        for name in ("href", "src", "action"):
            if name in attrs:
                self.links.append((name, attrs[name]))
        if self._line is not None:
            self._depth += 1
        elif tag == "span" and re.fullmatch(r"L\d+", attrs.get("id", "")):
            self._line = attrs["id"]
            self._depth = 1
            self.lines[self._line] = ""
            self._number = True  # the line number's link comes first

    def handle_endtag(self, tag):
        if self._line is None:
            return
        self._depth -= 1
        if tag == "a" and self._number:
            self._number = False
            self.lines[self._line] = ""  # the number is no text of the line
        if self._depth == 0:
            self._line = None

    def handle_data(self, data):
        if self._line is not None:
            self.lines[self._line] += data


def source_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    data = data.split(b"\x1a", 1)[0]
    lines = re.split(rb"\r\n|\r|\n", data)
    if lines and lines[-1] == b"":
        lines.pop()
    shown = []
    for raw in lines:
        text = raw.decode("cp437")
        out = ""
        for ch in text:
            if ch == "\t":
                out += " " * (8 - len(out) % 8)
            else:
                out += ch
        shown.append(out)
    return shown


def main():
    site = os.path.realpath(sys.argv[1])
    sources = sys.argv[2] if len(sys.argv) > 2 else None
    problems = []
    pages = {}
    for folder, _, files in os.walk(site):
        for name in files:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, site)
            if name.endswith(".html"):
                page = Page()
                with open(path, encoding="utf-8") as f:
                    page.feed(f.read())
                pages[rel] = page
            if name.endswith((".html", ".css", ".js")):
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for outside in ("url(", "@import", "@font-face", "http:", "https:"):
                    if outside in text:
                        problems.append(f"{rel}: loads from outside ({outside})")

    def check(rel, address, what):
        parts = urllib.parse.urlsplit(address)
        if parts.scheme or parts.netloc or address.startswith("/"):
            problems.append(f"{rel}: {what} {address!r} leaves the folder")
            return
        target = rel
        if parts.path:
            target = os.path.normpath(
                os.path.join(os.path.dirname(rel), urllib.parse.unquote(parts.path)))
        if target.startswith(".."):
            problems.append(f"{rel}: {what} {address!r} climbs out of the folder")
            return
        if not os.path.isfile(os.path.join(site, target)):
            problems.append(f"{rel}: {what} {address!r}: no such file {target}")
            return
        if parts.fragment:
            if target not in pages:
                problems.append(f"{rel}: {what} {address!r}: a fragment of no page")
            elif urllib.parse.unquote(parts.fragment) not in pages[target].ids:
                problems.append(f"{rel}: {what} {address!r}: no id {parts.fragment} in {target}")

    for rel, page in sorted(pages.items()):
        for what, address in page.links:
            if what == "duplicate id":
                problems.append(f"{rel}: the id {address} twice")
                continue
            check(rel, address, what)

    index = os.path.join(site, "search-index.js")
    if os.path.isfile(index):
        with open(index, encoding="utf-8") as f:
            text = f.read()
        body = re.fullmatch(r"var QUILLON_SEARCH=(\[.*\]);\s*", text, re.S)
        if not body:
            problems.append("search-index.js: not one array")
        else:
            for kind, name, address, where in json.loads(body.group(1)):
                check("index.html", address, f"search entry {kind} {name}")

    if sources:
        checked = 0
        for rel, page in sorted(pages.items()):
            program = os.path.join(sources, rel[: -len(".html")])
            if not rel.endswith(".html") or not os.path.isfile(program) or "." not in rel[:-5]:
                continue
            checked += 1
            want = source_lines(program)
            got = page.lines
            if len(got) != len(want):
                problems.append(f"{rel}: {len(got)} lines shown, the file has {len(want)}")
            for n, line in enumerate(want, 1):
                shown = got.get(f"L{n}")
                if shown != line:
                    problems.append(f"{rel}: #L{n} shows {shown!r}, line {n} is {line!r}")
        if checked == 0:
            problems.append("no page of a program file found")

    for p in problems:
        print(p)
    if not pages:
        print("no pages")
        return 1
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
