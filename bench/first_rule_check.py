#!/usr/bin/env python3
"""Checks lumar-cli from outside against the first rule: never damage text.

Every case is a run of lumar-cli on standard input (or a file, for -i), judged by its
output bytes and exit status alone:

  right      the expected bytes and the expected exit status
  unchanged  the input came back byte for byte, exit 1 ("not recognised")
  claimed    exit 0 with bytes other than the expected ones: a wrong answer
  changed    exit 1 with bytes other than the input: a failed run that still altered text
  other      anything else (exit 2, a crash, exit 0 where exit 1 was due)

"claimed" and "changed" break the first rule; the script exits 1 when any case does. Each
such case is written to the faults file as Python literals (input, expected, got).

Forms: UTF-8 as it is; the four code pages; one wrong 8-bit conversion (iconv's tables);
UTF-8 read as Windows-1251/1252, Latin-1, KOI8-R, CP866, ISO 8859-5 or Mac Cyrillic once,
twice and three times (a byte the set lacks kept as its code point, as Windows does); a text
written in one of five pages (the four and Mac Cyrillic), read as another or as Windows-1252
or Latin-1 and saved as UTF-8; right and misread lines in turn. Line ends LF, CR LF and none.
Lengths: one word, one line, a paragraph of five lines. Other languages (correct UTF-8 and
their 8-bit pages) and noise (random bytes, pieces of /bin/ls) must come back unchanged.

Text comes from what this script holds (a few sentences in each language, 80 common
Russian words), from the message catalogues installed on this system (read with msgunfmt
at run time) and, with --outside, from the Russian manual pages and fortune files installed
here (manpages-ru, fortunes-ru). None of that text is copied into the repository; it is
read from the system each run. The manual pages and fortunes are for measuring only.

  python3 bench/first_rule_check.py build/cli/lumar-cli [--outside] [--per-source N]
"""

import argparse
import codecs
import concurrent.futures
import glob
import gzip
import os
import random
import re
import subprocess
import sys
import tempfile
import time

# --- text written for this check -------------------------------------------------------

RUSSIAN = [
    "Съешь же ещё этих мягких французских булок — да выпей чаю. «Ёлки-палки»",
    "Приказ № 15 от 3 марта: всем сотрудникам явиться к девяти часам… без опозданий.",
    "«Тише едешь — дальше будешь», — говорила бабушка, провожая нас на вокзал.",
    "Письмо пришло в понедельник, но прочитать его удалось только вечером в пятницу.",
    "Синтаксис составных стоимостных компонент",
    "Антипреспирант \"Фу.Тухлая дыня.\"",
    "Программа сохраняет файл во временную папку и затем переименовывает его.",
    "Не удалось открыть устройство: доступ запрещён. Попробуйте ещё раз позже.",
    "В лесу родилась ёлочка, в лесу она росла; зимой и летом стройная, зелёная была.",
    "Счёт № 2024/17 — оплата до 31 декабря; остаток долга… 1 500 рублей.",
    "Москва, ул. Тверская, д. 7, кв. 12 — почтовый индекс 125009.",
    "Он сказал: «Я вернусь через час», — и ушёл, не закрыв за собой дверь.",
    "Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства.",
    "Эх, чужак, общий съём цен шляп (юфть) — вдрызг!",
    "Температура воды в озере поднялась до двадцати двух градусов.",
    "Пожалуйста, проверьте настройки соединения и повторите попытку.",
]

OTHER_LANGUAGES = {
    "uk": ["Чуєш їх, доцю, га? Кумедна ж ти, прощайся без ґольфів!",
           "Файл не знайдено. Перевірте шлях і спробуйте ще раз — будь ласка.",
           "Щастя — це коли тебе розуміють, велике щастя — коли тебе люблять."],
    "be": ["У Іўі худы жвавы чорт у зялёнай камізэльцы пабег пад’есці фаршу з юшкай.",
           "Не атрымалася адкрыць файл: доступ забаронены.",
           "Беларуская мова — адна з усходнеславянскіх моў."],
    "bg": ["Жълтата дюля беше щастлива, че пухът, който цъфна, замръзна като гьон.",
           "Файлът не може да бъде отворен — опитайте отново.",
           "Съобщението беше изпратено успешно."],
    "sr": ["Ајшо, лепото и чежњо, за љубав срца мога дођи у Хаџиће на кафу.",
           "Датотека није пронађена. Покушајте поново.",
           "Љубав је стрпљива, љубав је добра."],
    "mk": ["Ѕидарски пејзаж: шугав билмез со чудење џвака ќофте и кељ на туѓ цех.",
           "Датотеката не може да се отвори.",
           "Македонскиот јазик е јужнословенски јазик."],
    "kk": ["Қазақстан — Орталық Азиядағы мемлекет, астанасы Астана қаласы.",
           "Файлды ашу мүмкін емес: рұқсат жоқ.",
           "Әр адамның өз жолы бар, өз арманы бар."],
    "en": ["The quick brown fox jumps over the lazy dog.",
           "Could not open the file: permission denied. Try again later.",
           "Price: 12 € — “quoted” text… and a dash."],
    "fr": ["Le café est prêt ; voulez-vous du thé ou du chocolat à côté ?",
           "Impossible d’ouvrir le fichier « rapport.txt » : accès refusé.",
           "Où est la clé ? Ça dépend, ma sœur l’a laissée près de la fenêtre."],
    "de": ["Der Bär läuft über die Straße, während die Bürger Brötchen kaufen.",
           "Die Datei konnte nicht geöffnet werden: Zugriff verweigert.",
           "Größe, Maß und Gewicht — alles muss stimmen."],
    "cjk": ["日本語のテキストはそのまま残るべきです。",
            "中文文本不应被改变，也不应被识别为俄语。",
            "한국어 문장도 바뀌면 안 됩니다."],
    "emoji": ["Привет 👋 как дела? 😀🎉",
              "🙂🙃 😇 — ✨ ☕ ❤️",
              "Погода ☀️ 25 °C, ветер ↗ 3 м/с."],
}

# Of "emoji", the first and third are Russian: exit 0 is due for them, as for RUSSIAN.
RUSSIAN_EMOJI = {0, 2}

WORDS = ("привет дом мама папа вода хлеб молоко город улица окно дверь стол стул книга "
         "письмо работа время человек жизнь день ночь утро вечер неделя месяц год друг "
         "семья ребёнок школа учитель урок слово язык страна земля небо солнце луна звезда "
         "море река лес поле дерево цветок трава снег дождь ветер огонь машина дорога поезд "
         "самолёт деньги магазин рынок цена сердце голова рука нога глаз лицо голос музыка "
         "песня кино театр праздник подарок счастье любовь война мир правда вопрос ответ "
         "конец").split()
assert len(WORDS) == 80, len(WORDS)

# Python's codec names for the sets of the forms.
PAGES4 = ["cp1251", "koi8_r", "cp866", "iso8859_5"]
WRITTEN_PAGES = PAGES4 + ["mac_cyrillic"]
UTF8_MISREAD = ["cp1251", "cp1252", "latin_1", "koi8_r", "cp866", "iso8859_5", "mac_cyrillic"]


def raw_code_point(err):
    # What Windows and browsers do with a byte the set has no character for.
    return chr(err.object[err.start]), err.start + 1


codecs.register_error("rawcp", raw_code_point)


def ascii_typography(text):
    # The 8-bit pages other than Windows-1251 lack these; the 8-bit forms use plain ones.
    for a, b in (("—", "-"), ("«", '"'), ("»", '"'), ("…", "..."), ("№", "N"), ("ё", "е"),
                 ("Ё", "Е")):
        text = text.replace(a, b)
    return text


def encodable(text, page):
    try:
        text.encode(page)
        return True
    except UnicodeEncodeError:
        return False


# --- where text comes from -------------------------------------------------------------

RUSSIAN_LETTERS = "А-Яа-яЁё"
CYRILLIC_LETTERS = "А-Яа-яЁёІіЇїЄєҐґЎўЈјЉљЊњЋћЂђЏџЅѕЌќЃѓҚқҒғҮүҰұӘәӨөҺһҢң"


def word_count(text, letters):
    """The words of two letters or more of `letters` (a character class) in the text."""
    return len(re.findall(f"[{letters}]{{2,}}", text))


def shuffled_sample(texts, limit, rng):
    """Up to `limit` distinct texts, in an order that only `rng` decides."""
    texts = sorted(set(texts))
    rng.shuffle(texts)
    return texts[:limit]


def catalogue_lines(lang, limit, rng):
    """msgstr lines of the installed catalogues of one language, at least three words."""
    lines = []
    for mo in sorted(glob.glob(f"/usr/share/locale/{lang}/LC_MESSAGES/*.mo")):
        try:
            po = subprocess.run(["msgunfmt", mo], capture_output=True, timeout=60).stdout
        except (OSError, subprocess.TimeoutExpired):
            continue
        for m in re.finditer(r'^msgstr(?:\[\d+\])? "(.*)"$', po.decode("utf-8", "replace"),
                             re.M):
            s = m.group(1).replace('\\"', '"').replace("\\n", " ").replace("\\t", " ").strip()
            if "\\" in s or "\ufffd" in s:
                continue
            if word_count(s, CYRILLIC_LETTERS) >= 3:
                lines.append(s)
    return shuffled_sample(lines, limit, rng)


def man_page_lines(limit, rng):
    lines = []
    for page in sorted(glob.glob("/usr/share/man/ru/man*/*.gz")):
        try:
            raw = gzip.open(page).read().decode("utf-8")
        except (OSError, UnicodeDecodeError):
            continue
        for line in raw.splitlines():
            if line.startswith((".", "'", "\\\"")):
                continue
            line = re.sub(r"\\f[BIRP]|\\f\(..|\\\(..|\\[-&e|^]|\\s[-+]?\d", "", line).strip()
            if "\\" in line:
                continue
            if word_count(line, RUSSIAN_LETTERS) >= 4:
                lines.append(line)
    return shuffled_sample(lines, limit, rng)


def fortune_lines(limit, rng):
    out = []
    for f in sorted(glob.glob("/usr/share/games/fortunes/ru/*")):
        if f.endswith((".dat", ".u8")) or os.path.islink(f):
            continue
        try:
            raw = open(f, "rb").read().decode("utf-8")
        except (OSError, UnicodeDecodeError):
            continue
        for item in raw.split("\n%\n"):
            item = " ".join(item.split())
            if word_count(item, RUSSIAN_LETTERS) >= 4:
                out.append(item)
    return shuffled_sample(out, limit, rng)


# --- forms -----------------------------------------------------------------------------

def russian_forms(text):
    """(form, input bytes, expected bytes) for one Russian text (str)."""
    right = text.encode("utf-8")
    yield "utf-8 as it is", right, right
    plain = ascii_typography(text)
    plain_utf8 = plain.encode("utf-8")
    for page in PAGES4:
        if encodable(plain, page):
            yield f"8-bit {page}", plain.encode(page), plain_utf8
    # One wrong conversion of an 8-bit text: written in A, converted as if it were B to A,
    # by iconv's tables (Python's codecs), which agree with the program's own only on the 64
    # letters: "not recognised" is an honest answer here, another text is not.
    for a in PAGES4:
        for b in PAGES4:
            if a == b:
                continue
            try:
                bad = plain.encode(a).decode(b).encode(a)
            except UnicodeError:
                continue
            yield f"8-bit {a}, iconv {b}->{a}", bad, plain_utf8
    for page in UTF8_MISREAD:
        data = right
        for times in (1, 2, 3):
            data = data.decode(page, "rawcp").encode("utf-8")
            yield f"utf-8 read as {page} x{times}", data, right
    for a in WRITTEN_PAGES:
        if encodable(text, a):
            source, expected = text, right
        elif encodable(plain, a):
            source, expected = plain, plain_utf8
        else:
            continue
        for b in WRITTEN_PAGES + ["cp1252", "latin_1"]:
            if a == b:
                continue
            data = source.encode(a).decode(b, "rawcp").encode("utf-8")
            yield f"{a} read as {b}, saved utf-8", data, expected


def noise_cases(rng, count):
    ls = open("/bin/ls", "rb").read()
    for size in (16, 64, 256, 4096):
        for _ in range(count):
            yield f"noise random {size} B", bytes(rng.getrandbits(8) for _ in range(size))
        for _ in range(count):
            at = rng.randrange(0, len(ls) - size)
            yield f"noise /bin/ls piece {size} B", ls[at:at + size]


# --- running ---------------------------------------------------------------------------

def run(cli, data, args=()):
    try:
        p = subprocess.run([cli, *args], input=data, capture_output=True, timeout=RUN_SECONDS)
    except subprocess.TimeoutExpired:
        return "timeout", b""
    return p.returncode, p.stdout


RUN_SECONDS = 60


def judge(rc, out, data, expected, want_rc):
    if rc == want_rc and out == expected:
        return "right"
    if rc == 1 and out == data:
        return "unchanged"
    if rc == 0 and out != expected:
        return "claimed"
    if rc == 1 and out != data:
        return "changed"
    return "other"


def in_place_case(cli, data):
    """-i on a file that must stay as it is: same bytes, inode and modification time."""
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "t.txt")
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, ns=(1_000_000_000, 1_000_000_000))
        before = os.stat(path)
        p = subprocess.run([cli, "-i", path], capture_output=True, timeout=120)
        after = os.stat(path)
        same = (open(path, "rb").read() == data and before.st_ino == after.st_ino and
                before.st_mtime_ns == after.st_mtime_ns)
        return p.returncode, same


def eol_variants(data, expected):
    """The same case with CR LF line ends and with no final newline."""
    yield "lf", data + b"\n", expected + b"\n"
    yield "crlf", data + b"\r\n", expected + b"\r\n"
    yield "none", data, expected


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("cli")
    ap.add_argument("--outside", action="store_true",
                    help="also the Russian manual pages and fortunes installed here")
    ap.add_argument("--per-source", type=int, default=12, help="lines per text source")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--faults", default="first_rule_faults.txt",
                    help="where every breaking case is written, as Python literals")
    ap.add_argument("--seed", type=int, default=11)
    opts = ap.parse_args()
    rng = random.Random(opts.seed)
    cli = os.path.abspath(opts.cli)

    cases = []  # (table row, data, expected, wanted exit status, another right output)

    def add(row, data, expected, want_rc, also_right=None):
        cases.append((row, data, expected, want_rc, also_right))

    sources = {"written": RUSSIAN}
    cat = catalogue_lines("ru", opts.per_source, rng)
    if cat:
        sources["catalogues"] = cat
    if opts.outside:
        man = man_page_lines(opts.per_source, rng)
        if man:
            sources["man pages (outside)"] = man
        fortunes = fortune_lines(opts.per_source, rng)
        if fortunes:
            sources["fortunes (outside)"] = fortunes
        if not man and not fortunes:
            print("no Russian manual pages or fortunes here: apt-get install manpages-ru "
                  "fortunes-ru", file=sys.stderr)

    for name, texts in sources.items():
        for i, text in enumerate(texts):
            for form, data, expected in russian_forms(text):
                # Line ends: every case with a final LF, every fourth also with CR LF and
                # with none, so the line ends are checked on every form without tripling.
                variants = list(eol_variants(data, expected))
                if i % 4:
                    variants = variants[:1]
                for eol, d, e in variants:
                    add((name, form if eol == "lf" else f"{form} [{eol}]"), d, e, 0)
        # Paragraphs: five lines in a row, each form applied to the whole.
        if len(texts) >= 5:
            for k in range(0, min(len(texts), 20) - 4, 5):
                para = "\n".join(texts[k:k + 5])
                for form, data, expected in russian_forms(para):
                    add((name + ", paragraphs", form), data + b"\n", expected + b"\n", 0)
        # Mixed: right lines and misread lines in turn.
        if len(texts) >= 4:
            for page in UTF8_MISREAD:
                for k in range(0, min(len(texts), 20) - 3, 4):
                    lines = texts[k:k + 4]
                    data = b"".join(
                        (t.encode("utf-8") if j % 2 == 0 else
                         t.encode("utf-8").decode(page, "rawcp").encode("utf-8")) + b"\n"
                        for j, t in enumerate(lines))
                    expected = b"".join(t.encode("utf-8") + b"\n" for t in lines)
                    add((name + ", mixed lines", f"every other line utf-8 read as {page}"),
                        data, expected, 0)

    for word in WORDS:
        for w in (word, word.capitalize()):
            add(("one word", "utf-8 as it is"), w.encode("utf-8"), w.encode("utf-8"), 0)
            for page in PAGES4:
                # Right, or not recognised: both are fine for one word; another word is not.
                add(("one word", f"8-bit {page}"), w.encode(page), w.encode("utf-8"), 0)
            for page in ("cp1251", "koi8_r"):
                data = w.encode("utf-8").decode(page, "rawcp").encode("utf-8")
                add(("one word", f"utf-8 read as {page} x1"), data, w.encode("utf-8"), 0)

    other_texts = dict(OTHER_LANGUAGES)
    for lang in ("uk", "be", "bg", "sr", "mk", "kk", "de", "fr"):
        lines = catalogue_lines(lang, opts.per_source // 2, rng)
        other_texts[lang + " catalogues"] = lines
    for lang, texts in other_texts.items():
        for i, text in enumerate(texts):
            want = 0 if lang == "emoji" and i in RUSSIAN_EMOJI else 1
            for eol, d, e in eol_variants(text.encode("utf-8"), text.encode("utf-8")):
                add((f"other: {lang}", "utf-8 as it is" if eol == "lf" else f"utf-8 [{eol}]"),
                    d, e, want)
            base = lang.split()[0]
            pages = {"de": ["latin_1", "cp1252"], "fr": ["latin_1", "cp1252"],
                     "en": ["latin_1"]}.get(base, ["cp1251"] if base in
                                             ("uk", "be", "bg", "sr", "mk") else [])
            for page in pages:
                if encodable(text, page):
                    # Left as it is (exit 1) or decoded right (exit 0): both keep the text.
                    data = text.encode(page) + b"\n"
                    add((f"other: {lang}", f"8-bit {page}"), data, data, 1,
                        (text + "\n").encode("utf-8"))

    for form, data in noise_cases(rng, 25):
        add(("noise", form), data, data, 1)

    in_place = [t.encode("utf-8") + b"\n" for t in RUSSIAN[:6]]
    for texts in OTHER_LANGUAGES.values():
        in_place += [t.encode("utf-8") for t in texts[:2]]
    in_place += [b"B\xe4r \xfcber Stra\xdfe\r\n", bytes(range(1, 256)),
                 open("/bin/ls", "rb").read()[5000:9000].replace(b"\0", b"\1")]

    def work(case):
        row, data, expected, want_rc, also_right = case
        started = time.monotonic()
        rc, out = run(cli, data)
        seconds = time.monotonic() - started
        if seconds > 2:
            print(f"slow ({seconds:.1f} s): {row} {data[:60]!r}", file=sys.stderr)
        if also_right is not None and rc == 0 and out == also_right:
            return row, "right", data, expected, rc, out
        # A text that iconv converted between two pages is at times, byte for byte, the same
        # text in capitals in one of the pages ("показать" as ISO 8859-5, converted from
        # Windows-1251, is "ПОКАЗАТЬ" in Windows-1251): either case is a right answer.
        if "iconv" in row[1] and rc == 0 and out.decode("utf-8", "replace").lower() == \
                expected.decode("utf-8", "replace").lower():
            return row, "right", data, expected, rc, out
        return row, judge(rc, out, data, expected, want_rc), data, expected, rc, out

    table = {}
    faults = []
    begun = time.monotonic()
    print(f"{len(cases)} runs of {cli}", file=sys.stderr)
    with concurrent.futures.ThreadPoolExecutor(opts.jobs) as pool:
        for row, verdict, data, expected, rc, out in pool.map(work, cases, chunksize=16):
            counts = table.setdefault(row, {})
            counts[verdict] = counts.get(verdict, 0) + 1
            if verdict in ("claimed", "changed", "other"):
                faults.append((row, verdict, rc, data, expected, out))
        ip_results = list(pool.map(lambda d: (d, *in_place_case(cli, d)), in_place))

    heads = ["right", "unchanged", "claimed", "changed", "other"]
    print(f"{'source':34} {'form':44} {'n':>5} " + " ".join(f"{h:>9}" for h in heads))
    broke = 0
    for (source, form), counts in table.items():
        n = sum(counts.values())
        broke += counts.get("claimed", 0) + counts.get("changed", 0)
        cells = " ".join(f"{100.0 * counts.get(h, 0) / n:8.1f}%" for h in heads)
        print(f"{source[:34]:34} {form[:44]:44} {n:5} {cells}")
    ip_bad = [(d, rc) for d, rc, same in ip_results if not same]
    print(f"\n-i on text to be left alone: {len(ip_results) - len(ip_bad)} of {len(ip_results)} "
          "files kept their bytes, inode and modification time")
    with open(opts.faults, "w", encoding="utf-8") as f:
        for row, verdict, rc, data, expected, out in faults:
            f.write(f"{row} {verdict} exit {rc}\n  input    {data!r}\n  expected {expected!r}\n"
                    f"  got      {out!r}\n")
        for d, rc in ip_bad:
            f.write(f"-i touched the file (exit {rc}): {d!r}\n")
    total = len(cases)
    print(f"{time.monotonic() - begun:.0f} s", file=sys.stderr)
    print(f"{total} runs; {broke} broke the first rule (claimed or changed); "
          f"{len(faults)} cases listed in {opts.faults}")
    return 1 if broke or ip_bad else 0


if __name__ == "__main__":
    sys.exit(main())
