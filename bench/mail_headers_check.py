#!/usr/bin/env python3
"""Mail headers through lumar-cli, end to end: right, left as it came, and wrong output.

Each line of the Russian catalogue texts in bench/data/corpus/bench_ru.txt (lines the
letter model was not tuned on) becomes a "Subject:" header in one of the four code pages
or UTF-8, as a ?B? or a ?Q? word, labelled rightly or with another of the five names (half
of each), and is run through lumar-cli with the given options. Printed: per kind, how
often the output is the line itself, the input unchanged, or anything else.

  bench/mail_headers_check.py build/cli/lumar-cli [COUNT] [-- OPTIONS...]
"""

import base64
import random
import subprocess
import sys
from pathlib import Path

CHARSETS = {"windows-1251": "cp1251", "koi8-r": "koi8-r", "ibm866": "cp866",
            "iso-8859-5": "iso8859-5", "utf-8": "utf-8"}


def q_encode(data):
    out = []
    for b in data:
        c = chr(b)
        if c == " ":
            out.append("_")
        elif c.isalnum() and b < 128:
            out.append(c)
        else:
            out.append("=%02X" % b)
    return "".join(out)


def main(argv):
    cli = argv[1]
    count = int(argv[2]) if len(argv) > 2 and argv[2] != "--" else 300
    options = argv[argv.index("--") + 1:] if "--" in argv else []
    corpus = Path(__file__).parent / "data" / "corpus" / "bench_ru.txt"
    lines = [l for l in corpus.read_text(encoding="utf-8").splitlines() if len(l) >= 12]
    rng = random.Random(16)
    tally = {}
    for _ in range(count):
        line = rng.choice(lines)
        truth = rng.choice(list(CHARSETS))
        try:
            data = line.encode(CHARSETS[truth])
        except UnicodeEncodeError:
            continue
        wrong = rng.random() < 0.5
        label = rng.choice([c for c in CHARSETS if c != truth]) if wrong else truth
        kind = rng.choice("BQ")
        payload = base64.b64encode(data).decode() if kind == "B" else q_encode(data)
        header = "Subject: =?%s?%s?%s?=\n" % (label, kind, payload)
        run = subprocess.run([cli, *options], input=header.encode(), capture_output=True)
        out = run.stdout.decode("utf-8", "replace")
        verdict = ("right" if out == "Subject: %s\n" % line and run.returncode == 0 else
                   "unchanged" if out == header else "wrong")
        key = ("wrong label" if wrong else "right label", kind)
        tally.setdefault(key, {"right": 0, "unchanged": 0, "wrong": 0})[verdict] += 1
    print("lumar-cli", " ".join(options) or "(defaults)")
    for key in sorted(tally):
        t = tally[key]
        n = sum(t.values())
        print("  %-11s ?%s? %4d  right %6.2f %%  unchanged %6.2f %%  wrong %6.2f %%" %
              (key[0], key[1], n, 100 * t["right"] / n, 100 * t["unchanged"] / n,
               100 * t["wrong"] / n))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
