#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/ (run from anywhere)."""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
EXAMPLES = HERE.parent / "examples"
PROGRAM = (EXAMPLES / "sample-program.txt").read_bytes()
TAPE = (EXAMPLES / "sample-tape.txt").read_bytes()

LEFT_EDGE = b"*a\t1\tx,l\ta\r\n"
RIGHT_FOREVER = b"*r\t\t1,r\tr\n"
BEAVER = b"*A\t0\t1,r\tB\nA\t1\t1,l\tB\nB\t0\t1,l\tA\nB\t1\t1,r\tH\n#H\n"
DUPLICATES = b"*s\t1\t0,r\ts\ns\t1\t2,links\tt\n#t\n"
END_MATCHES = b"*#s\t1\t0,r\ts\n"
NO_START = b"a\t1\t0,r\ta\n"
INHERITED = b"*q\t0\t1,r\tq\n\t1\t0,left\tq\n;comment\n\t\t\t\tq\n"
MANY_SYMBOLS = b"*m\t" + b"\n".join(b"m\t%d\t%d,r\tm" % (i, i + 1) for i in range(300)) + b"\n"
WIDE_TAPE = b"\n".join(b"%d" % i for i in range(300)) + b"\n"
# A binary counter: long runs over blocks of equal cells, the macro engine's ground.
COUNTER = b"*go\t$\t$,r\tinc\ninc\t1\t0,r\tinc\ninc\t0\t1,l\tback\ninc\t_\t1,l\tback\nback\t0\t0,l\tback\nback\t1\t1,l\tback\nback\t$\t$,r\tinc\n"
CP1252 = b"*z\xe4\t\xfc\t\x80,r\t#z\xe4\n"

TEXT_FILES = {
    "sample-program": PROGRAM,
    "sample-tape": TAPE,
    "empty": b"",
    "bom": b"\xef\xbb\xbf*1\t1\t0,r\t1\r\n",
    "two-boms": b"\xef\xbb\xbf\xef\xbb\xbfa\r\nb",
    "windows-1252": b"L\xf6schen \x80 \x81 \x9f\r\n",
    "mixed-breaks": b"a\rb\nc\r\n\r\rd\n\n",
    "lone-cr-end": b"x\r",
    "nul-inside": b"ab\x00cd\r\n",
    "utf8-all-lengths": "a\u00e4\u20ac\U0001F600".encode(),
    "overlong": b"\xc0\xaf\xe0\x80\xaf",
    "surrogate": b"\xed\xa0\x80",
    "truncated": b"ok\xf0\x9f\x98",
    "above-max": b"\xf4\x90\x80\x80",
    "controls": bytes(range(1, 32)),
}


def machines(flags, before, program, tape, slices=b""):
    return bytes([flags, before]) + program + b"\0" + tape + b"\0" + slices


MACHINES = {
    "sample": machines(0, 0, PROGRAM, TAPE),
    "sample-decoded-slices": machines(4, 0, PROGRAM, TAPE, b"\x01\x02\x03\x00\x05"),
    "sample-sparse-takeover": machines(3, 2, PROGRAM, TAPE, b"\x01\x01\x01"),
    "left-edge": machines(0, 0, LEFT_EDGE, b"1\n1\n0\n", b"\x01\x01\x01"),
    "left-edge-takeover": machines(2, 1, LEFT_EDGE, b"1\n1\n0\n", b"\x01"),
    "right-forever": machines(0, 0, RIGHT_FOREVER, b"", b"\x07\xf0\x01"),
    "beaver-sparse": machines(1, 0, BEAVER, b"0\n", b"\x02\x02\x02"),
    "duplicates": machines(0, 0, DUPLICATES, b"1\n1\n_\n"),
    "end-state-matches": machines(0, 0, END_MATCHES, b"1\n"),
    "no-start-marker": machines(0, 0, NO_START, b"1\n1\n"),
    "inherited-state": machines(6, 0, INHERITED, b"0\n1\n0\n1\n"),
    "empty": machines(0, 0, b"", b""),
    "two-byte-cells": machines(0, 0, MANY_SYMBOLS, WIDE_TAPE, b"\x10\xf3"),
    "two-byte-cells-sparse": machines(3, 5, MANY_SYMBOLS, WIDE_TAPE, b"\x40\x40"),
    "windows-1252": machines(4, 0, CP1252, b"\xfc\n\xfc\n"),
    "from-cells-pieces": machines(8 | 4 | 64, 0, PROGRAM, b"\xef\xbb\xbf" + TAPE, b"\x03\x03"),
    "from-cells-windows-1252": machines(8 | 32, 0, CP1252, b"\xfc\r\n\xe4\r\n", b"\x01"),
    "counter-fresh-engines": machines(16, 0, COUNTER, b"$\n_\n", b"\x40\xf2\x40"),
    "counter-long-slices": machines(0, 0, COUNTER, b"$\n1\n1\n_\n", b"\xf1\xf1\x01\x10"),
}


def runner(flags, steps, program, tapes, expect=b""):
    return bytes([flags | (len(tapes) << 4), steps >> 8, steps & 0xFF]) + b"\0".join([program, *tapes, expect])


TRACE, TAPE_OUT, EXPECT, JSON_WITH_TRACE = 1, 2, 4, 8
STEP, MACRO, AUTO = 64, 128, 192
RUNNER = {
    "sample": runner(0, 1000, PROGRAM, [TAPE]),
    "sample-trace": runner(TRACE, 1000, PROGRAM, [TAPE]),
    "sample-tape-out": runner(TAPE_OUT, 1000, PROGRAM, [TAPE]),
    "sample-expect-other": runner(EXPECT, 1000, PROGRAM, [TAPE], b"1"),
    "sample-expect-end": runner(EXPECT | TRACE, 1000, PROGRAM, [TAPE], b"2"),
    "batch": runner(TAPE_OUT | TRACE, 200, BEAVER, [b"0\n", b"1\n0\n", b""]),
    "batch-left-edge": runner(TAPE_OUT, 50, LEFT_EDGE, [b"1\n", b"0\n"]),
    "step-limit-zero": runner(TRACE, 0, PROGRAM, [TAPE]),
    "step-limit": runner(TAPE_OUT, 40, RIGHT_FOREVER, [b"\n"]),
    "json-with-trace": runner(JSON_WITH_TRACE, 10, PROGRAM, [TAPE]),
    "windows-1252": runner(TRACE | TAPE_OUT, 10, CP1252, [b"\xfc\n"]),
    "empty-cells": runner(TAPE_OUT, 10, b"*e\t\t,r\te\n", [b"\n\n\n"]),
    "controls-in-cells": runner(TRACE, 10, b"*c\t\x01\t\t,r\tc\n", [b"\x01\x02\t\n\x7f\n"]),
    "wide-tape": runner(TAPE_OUT, 400, MANY_SYMBOLS, [WIDE_TAPE]),
    "tape-out-first-cell-bom": runner(TAPE_OUT, 5, b"*s\t\t\t\n", [b"\xef\xbb\xbf\xef\xbb\xbfa\nb\n"]),
    "beaver-macro": runner(MACRO | TAPE_OUT, 3000, BEAVER, [b"0\n"]),
    "counter-step": runner(STEP, 3000, COUNTER, [b"$\n_\n"]),
    "counter-auto-batch": runner(AUTO | TAPE_OUT, 2500, COUNTER, [b"$\n_\n", b"$\n1\n1\n0\n_\n"]),
}


def write(folder, seeds):
    target = HERE / "corpus" / folder
    target.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (target / name).write_bytes(data)


write("textfile", TEXT_FILES)
write("machines", MACHINES)
write("runner", RUNNER)
