#!/usr/bin/env python3
"""Random small applications with awkward text, and the facts every run of them must keep.

    generated_programs.py make SEED DIR     writes MAIN.PRG and the files it calls into DIR
    generated_programs.py check DIR JSON TEXT

The programs mix CR LF, CR and LF line ends, lines longer than 255 characters, tabs, bytes above
127, unterminated literals of the three quote kinds, the three comment forms, ";" continuations,
nested and unbalanced blocks, keywords cut to four letters, long names and many of them, DO of
files that exist and do not, procedure files, and files that end without a line end or with
Ctrl-Z. `check` reads the JSON document and the text listing of one run (--no-format --no-pages,
so each source line is one numbered row) and fails when
  - a file's count of source lines is not the count of lines in its bytes (CR LF, CR and LF
    each end a line, Ctrl-Z ends the file, a last line needs no end);
  - a source line, cut at 255 bytes and trimmed, is not a row of the listing in the file's range,
    in order;
  - a cross-reference line number is not a row that holds the name. The PROCEDURE line after an
    "End of Procedure " separator is counted under the separator's number, so a reference to a
    separator is looked for on the row that follows its empty line.
"""
import json
import os
import random
import re
import sys

WORDS = "cust order item price qty total tax due bal code desc unit cost rep note flag page".split()


def make(seed, out):
    rnd = random.Random(seed)
    names = []
    for i in range(rnd.choice([8, 150, 600])):
        name = rnd.choice(WORDS) + rnd.choice(["", rnd.choice(WORDS) + rnd.choice(WORDS)]) + str(i)
        names.append(rnd.choice([name, name.upper(), name.capitalize(), name + "\x82"]))
    files = ["SUB%d" % i for i in range(rnd.randint(1, 3))]
    procs = ["P%s%d" % (rnd.choice(WORDS), i) for i in range(rnd.randint(0, 4))]

    def kw(word):
        word = word[:4] if rnd.random() < 0.15 else word
        return rnd.choice([word, word, word.lower(), word.capitalize()])

    def literal():
        text = rnd.choice(["Total", "a;b", "&& no", "* no", "x\ty", "\xb3\xc4 \x81"])
        quote = rnd.choice(['""', "''", "[]"])
        return quote[0] + text + (quote[1] if rnd.random() < 0.93 else "")

    def expr():
        parts = [rnd.choice([rnd.choice(names), literal(), str(rnd.randint(0, 999))])
                 for _ in range(rnd.randint(1, 4))]
        return rnd.choice([" + ", " - ", " .AND. ", " <> "]).join(parts)

    def body(lines, depth, budget):
        while budget > 0:
            budget -= 1
            pad = rnd.choice(["", "   " * depth, "\t" * depth, " \t"])
            roll = rnd.random()
            if roll < 0.12 and depth < 8:
                opener, closer = rnd.choice([("IF " + expr(), "ENDIF"), ("DO WHILE " + expr(), "ENDDO"),
                                             ("DO CASE", "ENDCASE"), ("SCAN", "ENDSCAN")])
                lines.append(pad + kw(opener.split()[0]) + opener[len(opener.split()[0]):])
                if opener == "DO CASE":
                    lines.append(pad + kw("CASE") + " " + expr())
                inner = rnd.randint(0, budget)
                budget -= inner
                body(lines, depth + 1, inner)
                if rnd.random() < 0.9:
                    lines.append(pad + kw(closer) + rnd.choice(["", "  && end"]))
            elif roll < 0.2:
                lines.append(pad + rnd.choice(["* ", "NOTE ", "&& ", "note "]) + expr())
            elif roll < 0.3:
                target = rnd.choice(files + procs + ["NOSUCH", "Gone9"])
                lines.append(pad + kw("DO") + " " + rnd.choice([target, target.lower()]))
            elif roll < 0.35:
                lines.append(pad + "%s = %s + ;" % (rnd.choice(names), expr()))
                lines.append(pad + expr())
            elif roll < 0.42:
                line = pad + "%s = %s" % (rnd.choice(names), expr())
                while len(line) < rnd.choice([254, 255, 256, 300]):
                    line += " + " + rnd.choice(names)
                lines.append(line)
            elif roll < 0.47:
                lines.append(pad + kw("STORE") + " %s %s %s" % (expr(), kw("TO"), rnd.choice(names)))
            elif roll < 0.5:
                lines.append(pad)
            elif roll < 0.52:
                lines.append(rnd.choice(["ENDIF", "ENDDO", "ENDCASE"]))
            else:
                lines.append(pad + "%s = %s%s" % (rnd.choice(names), expr(),
                                                   rnd.choice(["", "", "\t&& " + expr()])))

    def write(name, lines):
        eol = rnd.choice(["\r\n", "\r\n", "\n", "\r"])
        text = "".join(line + rnd.choice([eol, eol, eol, "\r\n", "\n", "\r"]) for line in lines)
        ending = rnd.random()
        if ending < 0.2:
            text = text.rstrip("\r\n")
        elif ending < 0.35:
            text += "\x1a" + "x = 1\r\n"
        with open(os.path.join(out, name), "wb") as f:
            f.write(text.encode("latin-1"))

    os.makedirs(out, exist_ok=True)
    main = []
    body(main, 0, rnd.randint(10, 300))
    if rnd.random() < 0.7:
        main.insert(0, kw("SET") + " " + kw("PROCEDURE") + " TO Procs")
    write("MAIN.PRG", main)
    for name in files[:-1]:  # the last one is called but missing
        lines = []
        body(lines, 0, rnd.randint(0, 40))
        write(rnd.choice([name + ".PRG", name.lower() + ".prg"]), lines)
    lines = []
    for proc in procs:
        lines.append(kw(rnd.choice(["PROCEDURE", "FUNCTION"])) + " " + proc)
        body(lines, 1, rnd.randint(0, 20))
        if rnd.random() < 0.7:
            lines.append(kw("RETURN"))
    write("PROCS.PRG", lines)


def source_lines(path):
    data = open(path, "rb").read().split(b"\x1a")[0]
    lines = re.split(rb"\r\n|\r|\n", data)
    if lines[-1] == b"":
        lines.pop()
    return [line[:255].decode("cp437").strip(" \t") for line in lines]


def check(app, json_path, text_path):
    doc = json.load(open(json_path, encoding="utf-8"))
    rows = {}  # listing line number -> statement, trimmed
    for line in open(text_path, encoding="utf-8").read().split("\n"):
        row = re.match(r"^ *(\d+) : . *-?\d+(?: (.*))?$", line)
        if row:
            rows[int(row.group(1))] = (row.group(2) or "").strip(" \t")
    faults = []
    for f in doc["files"]:
        want = source_lines(os.path.join(app, f["path"]))
        if len(want) != f["source_lines"]:
            faults.append("%s: %d source lines, counted %d" % (f["path"], len(want), f["source_lines"]))
        found = 0
        for number in range(f["first_line"], f["last_line"] + 1):
            if found < len(want) and rows.get(number) == want[found]:
                found += 1
        if found < len(want):
            faults.append("%s: source line %d not listed: %r" % (f["path"], found + 1, want[found]))
    for entry in doc["names"]:
        for ref in entry["refs"]:
            number = ref["listing_line"]
            if rows.get(number, "").startswith("End of Procedure "):
                number += 2
            if entry["name"].upper() not in rows.get(number, "").upper():
                faults.append("%s: line %d does not hold it" % (entry["name"], ref["listing_line"]))
    for fault in faults[:10]:
        print("FAIL:", fault)
    return not faults


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(int(sys.argv[2]), sys.argv[3])
    else:
        sys.exit(0 if check(*sys.argv[2:5]) else 1)
