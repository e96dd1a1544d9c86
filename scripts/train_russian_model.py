#!/usr/bin/env python3
"""Builds the letter model of Russian and the tuning corpora from shippable Debian material.

    python3 scripts/train_russian_model.py            # rebuild everything (needs apt-get)

Training text: the Russian message catalogues of the packages in TRAIN_PACKAGES (msgunfmt
turns each .mo file into text), every word form of the Russian spelling dictionary
(hunspell-ru expanded with unmunch from hunspell-tools), the words of the Russian thesaurus
(mythes-ru) and a list of everyday words written for this model (COMMON_WORDS below).
Manual pages, fortune files and package manuals are never read.

Output:
  engine/russian_model_table.inc  the trigram table, compiled into the engine
  engine/known_word_forms_table.inc  a Bloom filter of the Russian word forms of up to
                                  WORD_FORM_MAX_LETTERS letters (the dictionary's forms, the
                                  thesaurus, the training catalogues' words), compiled in too
  engine/known_long_word_forms_table.inc  the forms of WORD_FORM_MAX_LETTERS + 1 to
                                  LONG_FORM_MAX_LETTERS letters of the same sources, by
                                  their beginnings and endings
  engine/common_word_forms_table.inc  the forms the training catalogues use often
  bench/data/corpus/*.txt         held-out catalogue text, one message a line (UTF-8):
                                  Russian from HELDOUT_PACKAGES only, and the languages a
                                  repair must never claim (uk be bg sr mk kk de fr, English
                                  from the message ids); split into tune_* (for thresholds)
                                  and bench_* (for the accuracy benchmark).
"""

import argparse
import math
import os
import random
import re
import subprocess
import sys
from collections import defaultdict

# Packages whose Russian catalogues train the model.
TRAIN_PACKAGES = """
coreutils tar grep sed findutils diffutils bash libc-l10n dpkg libdpkg-perl apt
libapt-pkg6.0 iso-codes xkb-data gettext gettext-base make wget psmisc login systemd git
gnupg-l10n libglib2.0-data libgtk2.0-common binutils-common shared-mime-info packagekit
appstream util-linux-locales e2fsprogs nano
""".split()

# Packages whose Russian catalogues are never trained on: they tune and measure.
HELDOUT_PACKAGES = """
postgresql-15 postgresql-client-15 libpq5 adduser libpam-runtime libavahi-common-data
at-spi2-common libgdk-pixbuf2.0-common libgstreamer1.0-0 gsettings-desktop-schemas
libidn2-0 python-apt-common software-properties-common xdg-user-dirs
""".split()

DICTIONARY_PACKAGES = ["hunspell-ru", "mythes-ru"]

NEVER_CLAIM_LANGUAGES = ["uk", "be", "bg", "sr", "mk", "kk", "de", "fr"]

# Everyday words of running text, written for this model so that the shortest texts (one
# word, a greeting) meet the words people actually write; catalogues are short of them.
COMMON_WORDS = """
и в не на я что он с как а то все она так его но да ты к у же вы за бы по только ее её мне
было вот от меня еще ещё нет о из ему теперь когда даже ну вдруг ли если уже или ни быть
был него до вас нибудь опять уж вам ведь там потом себя ничего ей может они тут где есть
надо ней для мы тебя их чем была сам чтоб без будто чего раз тоже себе под будет ж тогда
кто этот того потому этого какой совсем ним здесь этом один почти мой тем чтобы нее сейчас
были куда зачем всех никогда можно при наконец два об другой хоть после над больше тот
через эти нас про всего них какая много разве три эту моя впрочем хорошо свою этой перед
иногда лучше чуть том нельзя такой им более всегда конечно всю между привет здравствуйте
спасибо пожалуйста дом мама папа мир день ночь утро вечер год время человек жизнь рука
дело глаз слово лицо друг дверь вода земля город голова сторона дорога место работа
письмо книга вопрос ответ машина окно улица школа стол хлеб молоко сестра брат сын дочь
жена муж ребенок ребёнок дети люди страна россия москва русский язык текст файл строка
новый старый большой маленький хороший плохой первый последний белый черный чёрный
красный сказал говорит знаю думаю хочу могу люблю иду пришел пришёл видел сделать
понимаю работает здравствуй добрый доброе утро вечер пока свидания всего доброго
счастье любовь правда сердце солнце небо море лес поле река гора снег дождь ветер
""".split()

# The word forms filter: words of up to this many letters (a longer word's readings differ in
# more letters, and the letter model tells them apart), in a table of 2**WORD_FORM_TABLE_BITS
# bits, each form setting WORD_FORM_HASHES of them. About one string in 40 that is no word
# passes as one.
WORD_FORM_MAX_LETTERS = 9
WORD_FORM_TABLE_BITS = 22
WORD_FORM_HASHES = 6
# Longer forms, up to the longest word a sample holds whole, by their beginnings and their
# endings: a second filter holds the first LONG_FORM_HEAD letters and the last LONG_FORM_TAIL
# letters of each (one key each, marked "<" and ">"); a word is known when both are there.
# Over ten letters the two overlap or nearly meet, so a string one letter off a form mostly
# fails one of them (about one in 25 passes), in an eighth of the space whole forms take.
LONG_FORM_MAX_LETTERS = 15
LONG_FORM_HEAD = 8
LONG_FORM_TAIL = 6
LONG_FORM_TABLE_BITS = 20
LONG_FORM_HASHES = 5
# The word forms of at least COMMON_FORM_MIN_LETTERS letters the training catalogues use at
# least COMMON_FORM_MIN_USES times: a text of a word or two is far more often one of them than
# a form the dictionary alone holds ("всех" against "всея", "базу" against "паке").
COMMON_FORM_MIN_LETTERS = 3
COMMON_FORM_MIN_USES = 3
COMMON_FORM_TABLE_BITS = 16
COMMON_FORM_HASHES = 7

BOUNDARY = 33
SYMBOLS = 34  # а..я (0..31), ё (32), the word boundary (33)
QUANT = 16  # table entries are -log2(p) in sixteenths of a bit
MAX_ENTRY = 255

LETTER_INDEX = {chr(0x430 + i): i for i in range(32)}
LETTER_INDEX["ё"] = 32

WORD_RE = re.compile(r"[A-Za-zЀ-ӿ]+")
FORMAT_RE = re.compile(r"%[-+ #0-9.*$'lhqjztL]*[a-zA-Z%]|\$\{?\w+\}?|<[^>]*>|\\[ntr]|&\w+;")


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def fetch_packages(cache, packages):
    """apt-get download + dpkg-deb -x into cache/root; returns the root."""
    debs = os.path.join(cache, "debs")
    root = os.path.join(cache, "root")
    os.makedirs(debs, exist_ok=True)
    os.makedirs(root, exist_ok=True)
    have = {f.split("_")[0] for f in os.listdir(debs) if f.endswith(".deb")}
    missing = [p for p in packages if p not in have]
    if missing:
        run(["apt-get", "download", *missing], cwd=debs)
    for f in sorted(os.listdir(debs)):
        stamp = os.path.join(root, ".done-" + f)
        if f.endswith(".deb") and not os.path.exists(stamp):
            run(["dpkg-deb", "-x", os.path.join(debs, f), root])
            open(stamp, "w").close()
    return root


def package_of(deb_name):
    return deb_name.split("_")[0]


def catalogues(cache, packages, language):
    """The .mo files of one language shipped by the given packages."""
    debs = os.path.join(cache, "debs")
    out = []
    for f in sorted(os.listdir(debs)):
        if not f.endswith(".deb") or package_of(f) not in packages:
            continue
        listing = run(["dpkg-deb", "-c", os.path.join(debs, f)], capture_output=True,
                      text=True).stdout
        for line in listing.splitlines():
            path = line.split()[-1]
            if f"/locale/{language}/LC_MESSAGES/" in path and path.endswith(".mo"):
                out.append(os.path.join(cache, "root", path.lstrip("./")))
    return out


def po_unquote(s):
    s = s.strip()
    if len(s) >= 2 and s[0] == '"' and s[-1] == '"':
        s = s[1:-1]
    return (s.replace('\\"', '"').replace("\\n", "\n").replace("\\t", " ")
            .replace("\\\\", "\\"))


def messages(mo_path):
    """(msgid, [msgstr...]) of one catalogue, header left out."""
    text = run(["msgunfmt", "--no-wrap", mo_path], capture_output=True, text=True,
               errors="replace").stdout
    entries, msgid, strs, field = [], None, [], None
    def flush():
        if msgid:
            entries.append((msgid, [s for s in strs if s]))
    for line in text.splitlines():
        if line.startswith("msgid "):
            flush()
            msgid, strs, field = po_unquote(line[6:]), [], "id"
        elif line.startswith("msgid_plural "):
            field = "plural"
        elif line.startswith("msgstr"):
            strs.append(po_unquote(line.split(" ", 1)[1]))
            field = "str"
        elif line.startswith('"'):
            if field == "id":
                msgid += po_unquote(line)
            elif field == "str":
                strs[-1] += po_unquote(line)
    flush()
    return entries


def clean(message):
    message = FORMAT_RE.sub(" ", message).replace("_", "").replace("&", "")
    return " ".join(message.split())


def russian_words(text):
    for w in WORD_RE.findall(text.lower()):
        if all(c in LETTER_INDEX for c in w):
            yield w


def add_word(counts, word, weight):
    seq = [BOUNDARY, BOUNDARY] + [LETTER_INDEX[c] for c in word] + [BOUNDARY]
    for i in range(2, len(seq)):
        counts[(seq[i - 2], seq[i - 1], seq[i])] += weight


def dictionary_forms():
    dic, aff = "/usr/share/hunspell/ru_RU.dic", "/usr/share/hunspell/ru_RU.aff"
    out = run(["unmunch", dic, aff], capture_output=True, text=True, errors="replace").stdout
    for line in out.splitlines():
        w = line.strip().lower()
        if w and all(c in LETTER_INDEX for c in w):
            yield w


def dictionary_forms_8bit(work):
    """Every form of the spelling dictionary, through unmunch on a KOI8-R copy of it: unmunch
    reads bytes, and on the UTF-8 files it misses the forms of affix rules whose conditions
    hold more than a few letters ("использует", "следует")."""
    dic, aff = os.path.join(work, "ru_RU.dic"), os.path.join(work, "ru_RU.aff")
    with open("/usr/share/hunspell/ru_RU.aff", encoding="utf-8") as f:
        text = f.read().replace("SET UTF-8", "SET KOI8-R", 1)
    with open(aff, "w", encoding="koi8-r", errors="replace") as f:
        f.write(text)
    with open("/usr/share/hunspell/ru_RU.dic", encoding="utf-8") as f:
        text = f.read()
    with open(dic, "w", encoding="koi8-r", errors="replace") as f:
        f.write(text)
    out = run(["unmunch", dic, aff], capture_output=True, text=True, encoding="koi8-r",
              errors="replace").stdout
    for line in out.splitlines():
        w = line.strip().lower()
        if w and all(c in LETTER_INDEX for c in w):
            yield w


def word_form_hashes(word, table_bits=WORD_FORM_TABLE_BITS, hashes=WORD_FORM_HASHES):
    """The filter's bit positions of a word: FNV-1a over its Windows-1251 bytes (small
    letters, "ё" as "е"), split into two halves for double hashing. The engine computes the
    same (engine/known_word_forms.cpp)."""
    h = 14695981039346656037
    for b in word.replace("ё", "е").encode("cp1251"):
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    first, step = h & 0xFFFFFFFF, (h >> 32) | 1
    mask = (1 << table_bits) - 1
    return [(first + i * step) & mask for i in range(hashes)]


def long_form_hashes(key, mark):
    """The long forms filter's bit positions of a beginning or an ending, hashed after its
    mark as word_form_hashes hashes a word (engine/known_word_forms.cpp)."""
    h = 14695981039346656037
    for b in mark.encode("ascii") + key.replace("ё", "е").encode("cp1251"):
        h = ((h ^ b) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    first, step = h & 0xFFFFFFFF, (h >> 32) | 1
    mask = (1 << LONG_FORM_TABLE_BITS) - 1
    return [(first + i * step) & mask for i in range(LONG_FORM_HASHES)]


def write_long_word_forms(words, path, summary):
    keys = {("<", w[:LONG_FORM_HEAD]) for w in words} | {(">", w[-LONG_FORM_TAIL:]) for w in words}
    bits = set()
    for mark, key in keys:
        bits.update(long_form_hashes(key, mark))
    write_filter(bits, LONG_FORM_TABLE_BITS, LONG_FORM_HASHES, path,
                 f"{summary}; {len(keys)} beginnings and endings")


def write_word_forms(words, path, summary):
    bits = set()
    for w in words:
        bits.update(word_form_hashes(w))
    write_filter(bits, WORD_FORM_TABLE_BITS, WORD_FORM_HASHES, path, summary)


def write_common_word_forms(words, path, summary):
    bits = set()
    for w in words:
        bits.update(word_form_hashes(w, COMMON_FORM_TABLE_BITS, COMMON_FORM_HASHES))
    write_filter(bits, COMMON_FORM_TABLE_BITS, COMMON_FORM_HASHES, path, summary)


def write_filter(bits, table_bits, hashes, path, summary):
    table = bytearray(1 << (table_bits - 3))
    for bit in bits:
        table[bit >> 3] |= 1 << (bit & 7)
    with open(path, "w", encoding="ascii") as f:
        f.write("// Generated by scripts/train_russian_model.py; do not edit.\n")
        f.write(f"// {summary}\n")
        f.write(f"// A Bloom filter of {1 << table_bits} bits, {hashes} a "
                f"word, as 64-bit words (bit i of the filter: bit i % 64 of word i / 64).\n")
        for i in range(0, len(table), 8 * 4):
            words64 = [int.from_bytes(table[j:j + 8], "little") for j in range(i, i + 32, 8)]
            f.write(",".join(f"0x{v:016x}" for v in words64) + ",\n")


def thesaurus_words():
    path = "/usr/share/mythes/th_ru_RU_v2.dat"
    with open(path, encoding="utf-8", errors="replace") as f:
        next(f)
        for line in f:
            for part in line.strip().split("|"):
                if part.startswith("("):
                    continue
                yield from russian_words(part)


def build_table(counts):
    uni = [0.0] * SYMBOLS
    bi = defaultdict(float)
    bi_ctx = [0.0] * SYMBOLS
    tri_ctx = defaultdict(float)
    for (a, b, c), n in counts.items():
        uni[c] += n
        bi[(b, c)] += n
        bi_ctx[b] += n
        tri_ctx[(a, b)] += n
    total = sum(uni)
    # Interpolated smoothing: a trigram never seen keeps some of what its pair says.
    k2, k3 = 8.0, 3.0
    p1 = [(uni[c] + 0.5) / (total + 0.5 * SYMBOLS) for c in range(SYMBOLS)]
    table = bytearray(SYMBOLS ** 3)
    for a in range(SYMBOLS):
        for b in range(SYMBOLS):
            for c in range(SYMBOLS):
                p2 = (bi.get((b, c), 0.0) + k2 * p1[c]) / (bi_ctx[b] + k2)
                p3 = (counts.get((a, b, c), 0.0) + k3 * p2) / (tri_ctx.get((a, b), 0.0) + k3)
                # A boundary cannot be followed by a boundary except at the start pair.
                q = round(-math.log2(p3) * QUANT)
                table[(a * SYMBOLS + b) * SYMBOLS + c] = min(MAX_ENTRY, max(0, q))
    return table


def write_table(table, path, summary):
    with open(path, "w", encoding="ascii") as f:
        f.write("// Generated by scripts/train_russian_model.py; do not edit.\n")
        f.write(f"// {summary}\n")
        f.write(f"// [previous-but-one][previous][letter], 34 symbols each (a..ya, yo, "
                f"boundary): -log2 p in 1/{QUANT} bit.\n")
        for i in range(0, len(table), 24):
            f.write(",".join(str(v) for v in table[i:i + 24]) + ",\n")


def write_corpus(path, lines, limit):
    kept, size = [], 0
    for line in lines:
        b = len(line.encode("utf-8")) + 1
        if size + b > limit:
            break
        kept.append(line)
        size += b
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(kept) + "\n")


def distinct_lines(entries, pick):
    seen, out = set(), []
    for msgid, strs in entries:
        for text in pick(msgid, strs):
            text = clean(text)
            if len(text) >= 12 and text not in seen:
                seen.add(text)
                out.append(text)
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(here)
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--cache", default=os.path.join(repo, "build", "model-data"))
    ap.add_argument("--table", default=os.path.join(repo, "engine", "russian_model_table.inc"))
    ap.add_argument("--word-forms",
                    default=os.path.join(repo, "engine", "known_word_forms_table.inc"))
    ap.add_argument("--long-word-forms",
                    default=os.path.join(repo, "engine", "known_long_word_forms_table.inc"))
    ap.add_argument("--common-word-forms",
                    default=os.path.join(repo, "engine", "common_word_forms_table.inc"))
    ap.add_argument("--corpus", default=os.path.join(repo, "bench", "data", "corpus"))
    args = ap.parse_args()

    for tool in ("msgunfmt", "unmunch"):
        if subprocess.run(["which", tool], capture_output=True).returncode != 0:
            sys.exit(f"{tool} is missing: apt-get install gettext hunspell-tools")
    if not os.path.exists("/usr/share/hunspell/ru_RU.dic") or \
            not os.path.exists("/usr/share/mythes/th_ru_RU_v2.dat"):
        sys.exit("the Russian dictionaries are missing: apt-get install hunspell-ru mythes-ru")

    fetch_packages(args.cache, TRAIN_PACKAGES + HELDOUT_PACKAGES)

    counts = defaultdict(float)
    catalogue_tokens = 0
    catalogue_words = set()
    catalogue_uses = defaultdict(int)
    for mo in catalogues(args.cache, set(TRAIN_PACKAGES), "ru"):
        for _, strs in messages(mo):
            for s in strs:
                for w in russian_words(clean(s)):
                    add_word(counts, w, 1.0)
                    catalogue_tokens += 1
                    catalogue_words.add(w)
                    catalogue_uses[w.replace("ё", "е")] += 1
    # Word forms and thesaurus words once each: they teach the endings running text rarely
    # shows. Their weight is set so that together they count as much as the catalogues.
    forms = list(dictionary_forms()) + list(thesaurus_words())
    form_weight = catalogue_tokens / max(1, len(forms))
    for w in forms:
        add_word(counts, w, form_weight)
    common_weight = catalogue_tokens / 2000.0
    for w in COMMON_WORDS:
        add_word(counts, w, common_weight)
    table = build_table(counts)
    summary = (f"{catalogue_tokens} catalogue words of {len(TRAIN_PACKAGES)} packages, "
               f"{len(forms)} dictionary and thesaurus forms, {len(COMMON_WORDS)} everyday words")
    write_table(table, args.table, summary)
    print("table:", args.table, "-", summary)

    work = os.path.join(args.cache, "dictionary")
    os.makedirs(work, exist_ok=True)
    known = set(dictionary_forms_8bit(work)) | set(thesaurus_words()) | catalogue_words | \
        set(COMMON_WORDS)
    known = {w.replace("ё", "е") for w in known}
    short = sorted(w for w in known if 1 <= len(w) <= WORD_FORM_MAX_LETTERS)
    forms_summary = (f"{len(short)} word forms of up to {WORD_FORM_MAX_LETTERS} letters: the "
                     f"spelling dictionary, the thesaurus, the catalogues' and everyday words")
    write_word_forms(short, args.word_forms, forms_summary)
    print("word forms:", args.word_forms, "-", forms_summary)
    long = sorted(w for w in known
                  if WORD_FORM_MAX_LETTERS < len(w) <= LONG_FORM_MAX_LETTERS)
    long_summary = (f"{len(long)} word forms of {WORD_FORM_MAX_LETTERS + 1} to "
                    f"{LONG_FORM_MAX_LETTERS} letters of the same sources")
    write_long_word_forms(long, args.long_word_forms, long_summary)
    print("long word forms:", args.long_word_forms, "-", long_summary)
    common = sorted(w for w, n in catalogue_uses.items()
                    if n >= COMMON_FORM_MIN_USES and
                    COMMON_FORM_MIN_LETTERS <= len(w) <= LONG_FORM_MAX_LETTERS)
    common_summary = (f"{len(common)} word forms of {COMMON_FORM_MIN_LETTERS} to "
                      f"{LONG_FORM_MAX_LETTERS} letters the training catalogues use at least "
                      f"{COMMON_FORM_MIN_USES} times")
    write_common_word_forms(common, args.common_word_forms, common_summary)
    print("common word forms:", args.common_word_forms, "-", common_summary)

    os.makedirs(args.corpus, exist_ok=True)
    heldout = set(HELDOUT_PACKAGES)
    every = set(TRAIN_PACKAGES + HELDOUT_PACKAGES)
    def corpus(language, packages, pick):
        entries = []
        for mo in catalogues(args.cache, packages, language):
            entries.extend(messages(mo))
        lines = distinct_lines(entries, pick)
        # Mixed so that each part holds every package, not the first few.
        random.Random(1251).shuffle(lines)
        return lines[0::2], lines[1::2]
    translated = lambda msgid, strs: strs
    sets = {"ru": corpus("ru", heldout, translated),
            "en": corpus("ru", heldout, lambda msgid, strs: [msgid])}
    for language in NEVER_CLAIM_LANGUAGES:
        sets[language] = corpus(language, every, translated)
    for language, (tune, bench) in sets.items():
        limit = 40000 if language == "ru" else 14000
        write_corpus(os.path.join(args.corpus, f"tune_{language}.txt"), tune, limit)
        write_corpus(os.path.join(args.corpus, f"bench_{language}.txt"), bench, limit)
        print(f"corpus {language}: {len(tune)} + {len(bench)} lines")


if __name__ == "__main__":
    main()
