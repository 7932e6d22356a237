#!/usr/bin/env python3
"""Writes a realistic dBASE III/IV application of about N source lines for timing Quillon.

The application is a main program MAIN.PRG with a menu loop that calls program files
PROG001.PRG, PROG002.PRG, ... and a procedure file PROCS.PRG (SET PROCEDURE TO Procs) holding
PROCEDURE and FUNCTION definitions. The code has nested IF, DO WHILE, DO CASE and SCAN blocks,
comments of all three kinds, string literals, continued and long lines, TEXT blocks, mixed
letter case and thousands of different variable names. The output is the same for the same
arguments (fixed random seed). Lines end with CR LF, as DOS files do.

    python3 gen_dbase.py --lines 1000000 --out DIR [--programs K] [--names M] [--seed S]
    python3 gen_dbase.py --lines 30000 --file-lines 150 --out DIR   # 200 files of 150 lines
"""

import argparse
import os
import random

WORDS = (
    "cust order item price qty total tax disc inv date name addr city zip phone stock "
    "vendor ship bill pay due bal credit limit code desc unit cost sale rep region note "
    "flag count page line row col key choice menu file rec pos old new tmp sum avg max min"
).split()

FIELDS = ["CUSTNO", "NAME", "ADDRESS", "CITY", "BALANCE", "LASTDATE", "QTY", "PRICE", "STATUS"]
LITERALS = [
    '"Customer list"', '"Press any key to continue"', "'Invoice total: '", '"[Y/N]"',
    '"Record not found"', "'Printing...'", '"@!"', '"999,999.99"', "[Enter the date]",
    '"Don\'t forget the backup"', '"Total (incl. tax); net"',
]


class Writer:
    """Collects the lines of one program file with the nesting of its open blocks."""

    def __init__(self, rnd, names, procs, funcs):
        self.rnd = rnd
        self.names = names
        self.procs = procs
        self.funcs = funcs
        self.lines = []
        self.depth = 0

    def emit(self, text):
        indent = "   " * self.depth if self.rnd.random() < 0.9 else ""
        self.lines.append(indent + text)

    def name(self):
        return self.rnd.choice(self.names)

    def kw(self, word):
        roll = self.rnd.random()
        if roll < 0.12:
            return word.lower()
        if roll < 0.18:
            return word.capitalize()
        return word

    def expr(self):
        r = self.rnd.random()
        a, b = self.name(), self.name()
        if r < 0.3:
            return f"{a} + {b} * {self.rnd.randint(1, 99)}"
        if r < 0.5:
            return f"{a} <> {b} .AND. {self.name()} > 0"
        if r < 0.6:
            return f"{self.rnd.choice(self.funcs)}({a}, {b})"
        if r < 0.7:
            return f"SUBSTR({a}, {self.rnd.randint(1, 9)}, {self.rnd.randint(1, 20)})"
        if r < 0.8:
            return f"{a} = {self.rnd.choice(LITERALS)}"
        return f"{a} - {self.rnd.randint(0, 1000)}"

    def simple(self):
        r = self.rnd.random()
        n = self.name()
        if r < 0.22:
            self.emit(f"{n} = {self.expr()}")
        elif r < 0.30:
            self.emit(f"{self.kw('STORE')} 0 {self.kw('TO')} {n}, {self.name()}")
        elif r < 0.42:
            row, col = self.rnd.randint(1, 24), self.rnd.randint(0, 70)
            self.emit(f"@ {row}, {col} {self.kw('SAY')} {self.rnd.choice(LITERALS)} "
                      f"{self.kw('GET')} {n} PICTURE \"999\"")
        elif r < 0.48:
            self.emit(f"? {self.rnd.choice(LITERALS)}, {n}, {self.name()}")
        elif r < 0.55:
            self.emit(f"{self.kw('REPLACE')} {self.rnd.choice(FIELDS)} {self.kw('WITH')} {n}")
        elif r < 0.62:
            self.emit(f"{self.kw('DO')} {self.rnd.choice(self.procs)} {self.kw('WITH')} "
                      f"{n}, {self.name()}")
        elif r < 0.70:
            self.emit(f"* {' '.join(self.rnd.choice(WORDS) for _ in range(self.rnd.randint(2, 9)))}")
        elif r < 0.74:
            self.emit(f"{n} = {self.expr()}  && {self.rnd.choice(WORDS)} {self.rnd.choice(WORDS)}")
        elif r < 0.76:
            self.emit(f"{self.kw('NOTE')} {self.rnd.choice(WORDS)} {self.rnd.choice(WORDS)}")
        elif r < 0.80:
            parts = ", ".join(self.name() for _ in range(self.rnd.randint(12, 30)))
            self.emit(f"{self.kw('PUBLIC')} {parts}")
        elif r < 0.83:
            self.emit(f"{n} = {self.expr()} + ;")
            self.emit(f"      {self.expr()}")
        elif r < 0.86:
            self.emit(f"{self.kw('SELECT')} {self.rnd.randint(1, 9)}")
        elif r < 0.88:
            self.emit("")
        else:
            self.emit(f"{self.kw('SKIP')}")

    def block(self, budget, level):
        """Writes statements and nested blocks until about `budget` lines are used."""
        start = len(self.lines)
        while len(self.lines) - start < budget:
            r = self.rnd.random()
            room = budget - (len(self.lines) - start)
            if level < 7 and room > 8 and r < 0.16:
                self.if_block(min(room, self.rnd.randint(4, 40)), level)
            elif level < 7 and room > 8 and r < 0.22:
                self.while_block(min(room, self.rnd.randint(4, 40)), level)
            elif level < 7 and room > 14 and r < 0.26:
                self.case_block(min(room, self.rnd.randint(10, 60)), level)
            elif level < 7 and room > 8 and r < 0.28:
                self.scan_block(min(room, self.rnd.randint(4, 20)), level)
            elif room > 6 and r < 0.285:
                self.text_block()
            else:
                self.simple()

    def nested(self, budget, level):
        self.depth += 1
        self.block(max(1, budget), level + 1)
        self.depth -= 1

    def if_block(self, budget, level):
        self.emit(f"{self.kw('IF')} {self.expr()}")
        if self.rnd.random() < 0.4:
            self.nested(budget // 2 - 2, level)
            self.emit(self.kw("ELSE"))
            self.nested(budget // 2 - 2, level)
        else:
            self.nested(budget - 2, level)
        self.emit(self.kw("ENDIF"))

    def while_block(self, budget, level):
        self.emit(f"{self.kw('DO')} {self.kw('WHILE')} {self.expr()}")
        self.nested(budget - 2, level)
        self.emit(self.kw("ENDDO"))

    def scan_block(self, budget, level):
        self.emit(f"{self.kw('SCAN')} {self.kw('FOR')} {self.expr()}")
        self.nested(budget - 2, level)
        self.emit(self.kw("ENDSCAN"))

    def case_block(self, budget, level):
        arms = self.rnd.randint(2, 5)
        self.emit(f"{self.kw('DO')} {self.kw('CASE')}")
        self.depth += 1
        for _ in range(arms):
            self.emit(f"{self.kw('CASE')} {self.expr()}")
            self.nested(budget // (arms + 1), level + 1)
        if self.rnd.random() < 0.6:
            self.emit(self.kw("OTHERWISE"))
            self.nested(2, level + 1)
        self.depth -= 1
        self.emit(self.kw("ENDCASE"))

    def text_block(self):
        self.emit(self.kw("TEXT"))
        for _ in range(self.rnd.randint(1, 4)):
            self.lines.append("   " + " ".join(self.rnd.choice(WORDS) for _ in range(8)))
        self.emit(self.kw("ENDTEXT"))

    def long_line(self):
        terms = " + ".join(self.name() for _ in range(self.rnd.randint(25, 40)))
        self.emit(f"{self.name()} = {terms}")


def make_names(rnd, count):
    names = set()
    while len(names) < count:
        stem = rnd.choice(WORDS) + rnd.choice(WORDS).capitalize()
        prefix = rnd.choice(["m", "l", "g", "", "p"])
        suffix = str(rnd.randint(1, 999)) if rnd.random() < 0.5 else rnd.choice(["", "_no", "_x"])
        names.add((prefix + stem + suffix)[:10])
    return sorted(names)


def write_file(path, lines):
    with open(path, "wb") as out:
        for line in lines:
            out.write(line.encode("latin-1") + b"\r\n")


def program_body(writer, budget):
    while len(writer.lines) < budget:
        writer.emit(f"* {writer.rnd.choice(WORDS)} section")
        writer.block(min(budget - len(writer.lines), writer.rnd.randint(30, 300)), 0)
        if writer.rnd.random() < 0.1:
            writer.long_line()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--lines", type=int, default=1_000_000)
    parser.add_argument("--out", required=True)
    parser.add_argument("--programs", type=int, default=0,
                        help="number of called program files (default: one per 20,000 lines)")
    parser.add_argument("--names", type=int, default=0,
                        help="different variable names (default: grows with the size, 500 to 8000)")
    parser.add_argument("--file-lines", type=int, default=0,
                        help="lines of each file, the main program and the procedure file too "
                             "(default: a tenth of the lines in the main program, a fifth in the "
                             "procedure file, the rest shared by the programs)")
    parser.add_argument("--seed", type=int, default=1989)
    args = parser.parse_args()

    rnd = random.Random(args.seed)
    total = max(args.lines, 50)
    if args.file_lines > 0:
        programs = args.programs or max(1, total // args.file_lines - 2)
    else:
        programs = args.programs or max(1, min(90, total // 20_000))
    names = make_names(rnd, args.names or max(500, min(8000, total // 100)))
    proc_count = max(4, min(180, total // 5_000))
    procs = [f"Proc{i:03d}" for i in range(1, proc_count + 1)]
    funcs = [f"Fn{i:03d}" for i in range(1, proc_count // 2 + 1)]
    os.makedirs(args.out, exist_ok=True)

    main_budget = max(30, total // 10)
    procs_budget = max(20, total // 5)
    prog_budget = max(10, (total - main_budget - procs_budget) // programs)
    if args.file_lines > 0:
        main_budget = procs_budget = prog_budget = max(10, args.file_lines)

    # The main program: set-up, a menu loop calling every program, and its own work.
    w = Writer(rnd, names, procs, funcs)
    w.emit("* MAIN.PRG - generated order desk application")
    w.emit("SET TALK OFF")
    w.emit("SET PROCEDURE TO Procs")
    w.emit(f"PUBLIC {', '.join(names[:20])}")
    w.emit("mChoice = 0")
    w.emit("DO WHILE mChoice <> 99")
    w.depth = 1
    w.emit("@ 2, 10 SAY \"Main menu\" GET mChoice PICTURE \"99\"")
    w.emit("READ")
    w.emit("DO CASE")
    w.depth = 2
    for i in range(1, programs + 1):
        w.emit(f"CASE mChoice = {i}")
        w.depth = 3
        w.emit(f"DO Prog{i:03d}")
        w.depth = 2
    w.emit("OTHERWISE")
    w.depth = 3
    w.emit("?? CHR(7)")
    w.depth = 1
    w.emit("ENDCASE")
    w.depth = 0
    w.emit("ENDDO")
    program_body(w, main_budget)
    w.emit("CLOSE PROCEDURE")
    w.emit("RETURN")
    write_file(os.path.join(args.out, "MAIN.PRG"), w.lines)
    written = len(w.lines)

    # The procedure file: PROCEDURE and FUNCTION definitions.
    w = Writer(rnd, names, procs, funcs)
    w.emit("* PROCS.PRG - procedures and functions")
    each = max(4, procs_budget // (len(procs) + len(funcs)))
    for name in procs:
        w.emit(f"{w.kw('PROCEDURE')} {name}")
        w.emit(f"{w.kw('PARAMETERS')} {w.name()}, {w.name()}")
        w.block(each, 0)
        w.emit(w.kw("RETURN"))
    for name in funcs:
        w.emit(f"{w.kw('FUNCTION')} {name}")
        w.emit(f"{w.kw('PARAMETERS')} {w.name()}, {w.name()}")
        w.block(each, 0)
        w.emit(f"{w.kw('RETURN')} ({w.name()})")
    write_file(os.path.join(args.out, "PROCS.PRG"), w.lines)
    written += len(w.lines)

    # The called programs share the rest.
    for i in range(1, programs + 1):
        w = Writer(rnd, names, procs, funcs)
        w.emit(f"* PROG{i:03d}.PRG - generated program {i}")
        program_body(w, max(10, min(prog_budget, total - written)))
        w.emit(w.kw("RETURN"))
        write_file(os.path.join(args.out, f"PROG{i:03d}.PRG"), w.lines)
        written += len(w.lines)

    print(f"{written} lines in {programs + 2} files written to {args.out}")


if __name__ == "__main__":
    main()
